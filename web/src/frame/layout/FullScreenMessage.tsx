/** A single quiet line in the middle of the screen, while the till gets ready. */
export function FullScreenMessage({ text }: { text: string }) {
  return (
    <div role="status" className="flex min-h-dvh items-center justify-center bg-background px-6">
      <p className="text-sm font-medium text-muted-foreground">{text}</p>
    </div>
  );
}
