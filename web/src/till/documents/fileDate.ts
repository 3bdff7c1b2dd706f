/** Today's date in universal time (YYYY-MM-DD), so every till names the same day alike. */
export function fileDate(now: Date = new Date()): string {
  return now.toISOString().slice(0, 10);
}

function fileNamePart(text: string): string {
  return text
    .normalize('NFKD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '-')
    .replace(/^-+|-+$/g, '');
}

/**
 * An export's file name without its extension: "tallo-", the dataset, the location when
 * given, and the file date; the location is reduced to letters, digits and hyphens so it is
 * safe on every file system.
 */
export function exportFileName(dataset: string, location?: string | null, now?: Date): string {
  const place = location ? fileNamePart(location) : '';
  return ['tallo', dataset, place, fileDate(now)].filter((part) => part !== '').join('-');
}
