/**
 * Query parameters with the unused filters left out: screens hold an unset
 * filter as empty text, and the service must not read that as "match empty".
 */
export function presentParams(params: object = {}): Record<string, string | number | boolean> {
  const present: Record<string, string | number | boolean> = {};
  for (const [key, value] of Object.entries(params)) {
    if (value === undefined || value === null || value === '') continue;
    present[key] = value as string | number | boolean;
  }
  return present;
}
