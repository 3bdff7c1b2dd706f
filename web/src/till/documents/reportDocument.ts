export type Pair = readonly [label: string, value: string];

export type ReportSection = { heading?: string } & (
  | { type: 'text'; text: string }
  | { type: 'pairs'; rows: readonly Pair[] }
  | {
      type: 'table';
      head: readonly string[];
      body: readonly (readonly string[])[];
      foot?: readonly string[];
      align?: readonly ('left' | 'right')[];
    }
);

/** What every A4 export is made of; the builder decides the look. */
export interface ReportDocument {
  /** ".pdf" is added unless present. */
  filename: string;
  title: string;
  /** "Tallo" when empty. */
  business?: string | null;
  subtitle?: string | null;
  badge?: string | null;
  orientation?: 'portrait' | 'landscape';
  meta?: readonly Pair[];
  kpis?: readonly Pair[];
  sections: readonly ReportSection[];
  totals?: readonly Pair[];
  footerNote?: string | null;
}
