import { accessFor } from '../access/AccessControl';
import { profileName } from '../frame/profileLabels';
import { currentBusinessScope, currentUserId, useSessionStore } from '../session/SessionStore';

/**
 * Who made a queued write and for which business. Every queue on this computer (offline sales,
 * changes) stamps its entries with it, because the queues outlive sign-out and several people
 * and businesses may use one till.
 */
export interface QueueStamp {
  userId?: string | null;
  /** The maker's name when it was queued, for "1 Ada's" while it waits. */
  userName?: string;
  /** `currentBusinessScope()` when it was queued. Older entries have none. */
  businessScope?: string;
}

/**
 * How the signed-in session treats a queued entry:
 * - `own`: the maker's own session sends it as usual;
 * - `forStaff`: the owner's session sends another staff member's entry of the same business,
 *   naming that member, so the entry never waits for someone who can no longer sign in;
 * - `asOwner`: the owner's session sends an entry that names no maker (an older version kept it so)
 *   as the owner's own: the owner answers for what the business's till sold, and an entry nobody
 *   could ever claim would otherwise wait forever. The service records the owner as its sender;
 * - `wait`: it is someone else's, or another business's, and stays.
 */
export type QueueRole = 'own' | 'forStaff' | 'asOwner' | 'wait';

export interface QueueViewer {
  userId: string | null;
  businessScope: string | null;
  isOwner: boolean;
}

export function currentQueueViewer(): QueueViewer {
  return {
    userId: currentUserId(),
    businessScope: currentBusinessScope(),
    isOwner: currentUserId() !== null && accessFor(useSessionStore.getState().user).isExempt,
  };
}

/** The stamp for an entry queued now. */
export function currentQueueStamp(): QueueStamp & { userId: string | null } {
  const userId = currentUserId();
  const stamp: QueueStamp & { userId: string | null } = { userId };
  const businessScope = currentBusinessScope();
  if (businessScope !== null) stamp.businessScope = businessScope;
  if (userId !== null) stamp.userName = profileName(useSessionStore.getState().user);
  return stamp;
}

export function queueRoleOf(entry: QueueStamp, viewer: QueueViewer = currentQueueViewer()): QueueRole {
  if (viewer.userId === null) return 'wait';
  if (entry.businessScope !== undefined && entry.businessScope !== viewer.businessScope) return 'wait';
  if (entry.userId === undefined || entry.userId === null) return viewer.isOwner ? 'asOwner' : 'wait';
  // A user works for one business, so the maker's own session may send an unscoped older entry.
  if (entry.userId === viewer.userId) return 'own';
  // The owner takes over only entries that say they are of its business.
  if (viewer.isOwner && entry.businessScope !== undefined) return 'forStaff';
  return 'wait';
}

/** The body field by which a write names the member who made it: a sale's cashier, anything else's recorder. */
export type MakerField = 'cashierId' | 'recordedBy';

/**
 * The body a write that may be queued sends on every try: it names its maker from the first, so
 * when the owner's session sends it later for that member (see `queueRoleOf`), the service books
 * it under the maker and takes it for the very same request under its key.
 */
export function namingMaker<T extends object>(body: T, field: MakerField): T {
  const userId = currentUserId();
  return userId === null ? body : { ...body, [field]: userId };
}

/** An older entry of the signed-in user gets its business, so the owner may send it later too. */
export function withDerivedBusiness<T extends QueueStamp>(entry: T, viewer: QueueViewer = currentQueueViewer()): T {
  if (entry.businessScope !== undefined || viewer.businessScope === null) return entry;
  if (viewer.userId === null || entry.userId !== viewer.userId) return entry;
  return { ...entry, businessScope: viewer.businessScope };
}
