import { listOf } from '../core/api/envelope';
import { useSessionStore } from '../core/session/SessionStore';
import { BranchesApi } from '../core/branches/BranchesApi';
import type { BranchRef } from '../core/branches/branchRef';

/**
 * The branch the till and the expense form book against: the user's own, else
 * the first branch their business lists, else the first branch the service
 * knows (remembered for this session only). Never rejects; null when none.
 */
export async function resolveBranchId(): Promise<string | null> {
  const { user } = useSessionStore.getState();
  const firstListed = user?.business?.branches?.[0];
  const known = user?.branchId || firstListed?.id || firstListed?._id;
  if (known) return known;

  try {
    const first = listOf<BranchRef>(await BranchesApi.getBranches())[0];
    const candidate = first ? first._id || first.id || null : null;
    const current = useSessionStore.getState().user;
    if (candidate && current) useSessionStore.getState().setUser({ ...current, branchId: candidate });
    return candidate;
  } catch (failure) {
    console.warn('Failed to resolve branchId', failure);
    return null;
  }
}

