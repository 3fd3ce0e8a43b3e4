import type { QueueStamp, QueueViewer } from '../offline/queueOwnership';

/** "1 Pending Sync", otherwise "{n} Pending Syncs" (0 included). */
export function pendingLabel(n: number): string {
  return `${n} Pending Sync${n === 1 ? '' : 's'}`;
}

export type PendingOwner =
  | { kind: 'yours' }
  | { kind: 'staff'; userId: string; name: string; named: boolean }
  | { kind: 'otherBusiness' }
  | { kind: 'unassigned' };

/** Whose a waiting entry is, as the signed-in session sees it. */
export function pendingOwnerOf(entry: QueueStamp, viewer: QueueViewer): PendingOwner {
  if (entry.userId === undefined || entry.userId === null) return { kind: 'unassigned' };
  if (viewer.userId !== null && entry.userId === viewer.userId) return { kind: 'yours' };
  // Signed out, no business is "another" one: the entry is simply someone's.
  if (viewer.businessScope !== null && entry.businessScope !== undefined && entry.businessScope !== viewer.businessScope)
    return { kind: 'otherBusiness' };
  const name = entry.userName?.trim();
  return { kind: 'staff', userId: entry.userId, name: name || 'another user', named: Boolean(name) };
}

function firstName(name: string): string {
  return name.split(/\s+/)[0] || name;
}

/**
 * The status bar's count. While only the signed-in user's entries wait it is the plain
 * "{n} Pending Syncs"; once someone else's wait too it says whose: "3 pending: 2 yours, 1 Ada's".
 */
export function pendingSummary(entries: QueueStamp[], viewer: QueueViewer): string {
  let yours = 0;
  let otherBusiness = 0;
  let unassigned = 0;
  const staff = new Map<string, { name: string; named: boolean; count: number }>();
  for (const entry of entries) {
    const owner = pendingOwnerOf(entry, viewer);
    if (owner.kind === 'yours') yours += 1;
    else if (owner.kind === 'otherBusiness') otherBusiness += 1;
    else if (owner.kind === 'unassigned') unassigned += 1;
    else {
      const seen = staff.get(owner.userId) ?? { name: owner.name, named: owner.named, count: 0 };
      seen.count += 1;
      staff.set(owner.userId, seen);
    }
  }
  if (staff.size === 0 && otherBusiness === 0) return pendingLabel(entries.length);

  // First names read best ("Ada's"); two people of one first name keep their full names.
  const firstNames = [...staff.values()].map((s) => (s.named ? firstName(s.name) : s.name));
  const parts: string[] = [];
  if (yours > 0) parts.push(`${yours} yours`);
  [...staff.values()].forEach((s, index) => {
    const shared = firstNames.filter((n) => n === firstNames[index]).length > 1;
    parts.push(`${s.count} ${shared ? s.name : firstNames[index]}'s`);
  });
  if (otherBusiness > 0) parts.push(`${otherBusiness} of another business`);
  if (unassigned > 0) parts.push(`${unassigned} unassigned`);
  return `${entries.length} pending: ${parts.join(', ')}`;
}
