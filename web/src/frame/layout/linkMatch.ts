// Navigation links mark their own current entry; the router's loose matching would
// mark "/app" as current on every page of the workspace.
export const exactMatch = { exact: true, includeSearch: false } as const;
