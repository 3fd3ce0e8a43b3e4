/** "1 Pending Sync", otherwise "{n} Pending Syncs" (0 included). */
export function pendingLabel(n: number): string {
  return `${n} Pending Sync${n === 1 ? '' : 's'}`;
}
