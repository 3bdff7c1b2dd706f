// Search parameters the routes keep; anything else in the address is dropped.

/** "/app/stocktake": `export` is kept only as non-empty text. */
export function stocktakeSearch(search: Record<string, unknown>): { export?: string } {
  const value = search.export;
  return typeof value === 'string' && value !== '' ? { export: value } : {};
}

/** "/app/stores": `add` is kept only when it reads as the number 1. */
export function storesSearch(search: Record<string, unknown>): { add?: 1 } {
  const value = search.add;
  const number = typeof value === 'number' || typeof value === 'string' ? Number(value) : NaN;
  return number === 1 ? { add: 1 } : {};
}
