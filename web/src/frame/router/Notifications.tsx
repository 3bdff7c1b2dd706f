import { Toaster } from 'sonner';
// The toasts' styles ship as a style sheet: the host's policy refuses the <style>
// element sonner would otherwise add at run time (see vite.config.ts).
import 'sonner/dist/styles.css';

/** Notifications: bottom right, at most three at a time, four seconds each. */
export function Notifications() {
  return (
    <Toaster
      position="bottom-right"
      visibleToasts={3}
      duration={4000}
      richColors
      closeButton
      style={{ fontFamily: 'var(--font-sans)' }}
    />
  );
}
