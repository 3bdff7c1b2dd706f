import { useState, type FormEvent } from 'react';
import { useLocale } from '../../frame/i18n/useLocale';
import { buttonClass, inputClass } from '../../frame/ui/styles';
import { Modal } from '../../frame/ui/Modal';

export const ORDER_NOTE_MAX = 200;

type Props = {
  open: boolean;
  note: string;
  onSave: (note: string) => void;
  onClose: () => void;
};

export function OrderNoteDialog(props: Props) {
  const { t } = useLocale();
  return (
    <Modal
      open={props.open}
      onOpenChange={(open) => !open && props.onClose()}
      title={t('till.orderNote')}
      description={t('till.orderNoteHint')}
    >
      {props.open && <NoteForm {...props} />}
    </Modal>
  );
}

function NoteForm({ note, onSave, onClose }: Props) {
  const { t } = useLocale();
  const [text, setText] = useState(note);
  const done = (event: FormEvent) => {
    event.preventDefault();
    onSave(text.trim());
    onClose();
  };
  return (
    <form className="grid gap-4" onSubmit={done}>
      <input
        className={inputClass}
        autoFocus
        aria-label={t('till.orderNote')}
        value={text}
        maxLength={ORDER_NOTE_MAX}
        placeholder={t('till.orderNotePlaceholder')}
        onChange={(event) => setText(event.target.value)}
      />
      <div className="flex justify-end">
        <button type="submit" className={buttonClass('primary')}>
          {t('common.done')}
        </button>
      </div>
    </form>
  );
}
