export const CAMERA_FORMATS = [
  'ean_13',
  'ean_8',
  'upc_a',
  'upc_e',
  'code_128',
  'code_39',
  'itf',
  'qr_code',
];

export interface DetectedCode {
  rawValue?: string;
}

export interface CodeDetector {
  detect(source: HTMLVideoElement): Promise<DetectedCode[]>;
}

type DetectorClass = new (options?: { formats: string[] }) => CodeDetector;

export function detectorClass(): DetectorClass | undefined {
  return (globalThis as { BarcodeDetector?: DetectorClass }).BarcodeDetector;
}

/** The web view offers a barcode detector and a camera. */
export const cameraScanSupported: boolean =
  typeof navigator !== 'undefined' &&
  detectorClass() !== undefined &&
  typeof navigator.mediaDevices?.getUserMedia === 'function';

/** A detector for the till's code formats, or one with the default formats. */
export function createDetector(): CodeDetector | null {
  const Detector = detectorClass();
  if (!Detector) return null;
  try {
    return new Detector({ formats: CAMERA_FORMATS });
  } catch {
    try {
      return new Detector();
    } catch {
      return null;
    }
  }
}
