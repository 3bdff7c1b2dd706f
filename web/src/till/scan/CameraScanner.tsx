import { useEffect, useRef, useState } from 'react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass } from '../../frame/ui/styles';
import { Modal } from '../../frame/ui/Modal';
import { createDetector } from './camera';

type Props = {
  open: boolean;
  onClose: () => void;
  /** Answers whether the code was taken; a refused code lets scanning go on. */
  onCode: (code: string) => Promise<boolean>;
};

export function CameraScanner({ open, onClose, onCode }: Props) {
  const { t } = useLocale();
  return (
    <Modal open={open} onOpenChange={(next) => !next && onClose()} title={t('till.scanBarcode')}>
      {open && <CameraView onClose={onClose} onCode={onCode} />}
    </Modal>
  );
}

type Problem = 'noDetector' | 'blocked' | { code: string } | null;

function CameraView({ onClose, onCode }: Omit<Props, 'open'>) {
  const { t } = useLocale();
  const video = useRef<HTMLVideoElement>(null);
  const [lastSeen, setLastSeen] = useState('');
  const [detector] = useState(createDetector);
  const [problem, setProblem] = useState<Problem>(detector ? null : 'noDetector');
  const handler = useRef(onCode);
  const close = useRef(onClose);
  useEffect(() => {
    handler.current = onCode;
    close.current = onClose;
  }, [onCode, onClose]);

  useEffect(() => {
    if (!detector) return;
    let stream: MediaStream | null = null;
    let frame = 0;
    let stopped = false;
    let handling = false;
    const tick = async () => {
      if (stopped) return;
      const element = video.current;
      if (element && !handling && element.readyState >= element.HAVE_CURRENT_DATA) {
        handling = true;
        try {
          const found = (await detector.detect(element)).find((code) => code.rawValue);
          if (found?.rawValue && !stopped) {
            setLastSeen(found.rawValue);
            if (await handler.current(found.rawValue)) {
              close.current();
              return;
            }
            setProblem({ code: found.rawValue });
          }
        } catch {
          // A frame the detector could not read; the next one may do.
        } finally {
          handling = false;
        }
      }
      if (!stopped) frame = requestAnimationFrame(() => void tick());
    };
    navigator.mediaDevices
      .getUserMedia({ video: { facingMode: { ideal: 'environment' } }, audio: false })
      .then((opened) => {
        if (stopped) {
          opened.getTracks().forEach((track) => track.stop());
          return;
        }
        stream = opened;
        if (video.current) {
          video.current.srcObject = opened;
          void video.current.play().catch(() => undefined);
        }
        frame = requestAnimationFrame(() => void tick());
      })
      .catch(() => setProblem('blocked'));
    return () => {
      stopped = true;
      cancelAnimationFrame(frame);
      stream?.getTracks().forEach((track) => track.stop());
    };
  }, [detector]);

  let message = '';
  if (problem === 'noDetector') message = t('till.noBarcodeSupport');
  else if (problem === 'blocked') message = t('till.cameraBlocked');
  else if (problem) message = t('till.noItemMatches', { code: problem.code });

  return (
    <div className="grid gap-3">
      <p className="text-sm text-muted-foreground">
        {t('till.holdCode')}
        {lastSeen && t('till.lastSeen', { code: lastSeen })}
      </p>
      <div className="relative aspect-[4/3] overflow-hidden rounded-lg bg-foreground">
        <video
          ref={video}
          muted
          playsInline
          aria-label={t('till.cameraPreviewAria')}
          className="size-full object-cover"
        />
        <span className="pointer-events-none absolute inset-x-6 top-1/2 h-0.5 bg-primary/80" />
      </div>
      {message && (
        <p role="alert" className="text-sm text-destructive">
          {message}
        </p>
      )}
      <button type="button" className={buttonClass('outline')} onClick={onClose}>
        {t('till.closeCamera')}
      </button>
    </div>
  );
}
