let dateTimeFormat: Intl.DateTimeFormat | undefined;

export type DateTimeInput = Date | string | number | null | undefined;

/** When something happened, as lists show it ("06 Mar, 14:07", local time); empty when unknown. */
export function formatDateTime(value: DateTimeInput): string {
  if (value === null || value === undefined || value === '') return '';
  const date = value instanceof Date ? value : new Date(value);
  if (Number.isNaN(date.getTime())) return '';
  // Built on first use so it picks up the device's time zone as it is when lists first render.
  dateTimeFormat ??= new Intl.DateTimeFormat('en-ZA', {
    day: '2-digit',
    month: 'short',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  });
  return dateTimeFormat.format(date);
}
