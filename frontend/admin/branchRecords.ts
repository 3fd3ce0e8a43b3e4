import type { BranchRef } from '../core/branches/branchRef';
import type { BadgeTone } from '../core/widgets/Badge';

export interface Branch extends BranchRef {
  location?: string;
  address?: string;
  phone?: string;
  email?: string;
  status?: string;
}

export interface BranchForm {
  branchName: string;
  location: string;
  address: string;
  email: string;
  phone: string;
}

export const EMPTY_BRANCH_FORM: BranchForm = { branchName: '', location: '', address: '', email: '', phone: '' };

export function branchFormOf(branch: Branch | null): BranchForm {
  if (!branch) return { ...EMPTY_BRANCH_FORM };
  return {
    branchName: branch.branchName ?? '',
    location: branch.location ?? '',
    address: branch.address ?? '',
    email: branch.email ?? '',
    phone: branch.phone ?? '',
  };
}

export function branchStatus(branch: Pick<Branch, 'status'>): string {
  return branch.status || 'active';
}

/** Suspended branches in the warning tone, every other status in the success tone. */
export function branchStatusTone(branch: Pick<Branch, 'status'>): BadgeTone {
  return branchStatus(branch) === 'suspended' ? 'warning' : 'success';
}

/** Opens (or focuses) the branch's own tab. */
export function branchTab(branch: Branch): [string, { title: string; params: Record<string, unknown> }] {
  const id = branch._id ?? branch.id ?? '';
  return [`branch_detail:${id}`, { title: branch.branchName ?? '', params: { branchId: id, branchName: branch.branchName } }];
}
