/** The full-screen form that creates the business, its first store and its owner. */
export function BusinessSetupForm() {
  return <main className="min-h-dvh bg-background" />;
}

/** The name the signed-in layout uses. */
export const BusinessSetup = BusinessSetupForm;
