// The staff record as the admin screens read it, and the small rules they share about it.
import { ExemptRoles, Roles } from '../core/access/catalogue';
import { listOf } from '../core/api/envelope';
import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';

export interface StaffMember {
  _id: string;
  name?: string;
  email?: string;
  phone?: string;
  role?: string;
  branchId?: string | BranchRef | null;
  status?: string;
  customPermissions?: Record<string, boolean>;
}

/** The staff dialog's working copy; an empty `branchId` means all branches. */
export interface StaffForm {
  name: string;
  email: string;
  phone: string;
  password: string;
  role: string;
  branchId: string;
}

export const EMPTY_STAFF_FORM: StaffForm = { name: '', email: '', phone: '', password: '', role: Roles.SHOP_ATTENDANT, branchId: '' };

/** The roles the staff dialog offers, in order. */
export const StaffRoleChoices: ReadonlyArray<{ value: string; label: string }> = [
  { value: Roles.BRANCH_MANAGER, label: 'Branch Manager' },
  { value: Roles.SHOP_ATTENDANT, label: 'Shop Attendant' },
];

/** The staff list of an answer, without the owner and super administrators. */
export function staffListOf(body: unknown): StaffMember[] {
  return listOf<StaffMember>(body).filter((member) => !ExemptRoles.includes(member.role ?? ''));
}

/** Staff table label: the dialog's label, else the value's words as written (FINANCE_ADMIN → FINANCE ADMIN). */
export function roleLabel(role: string | undefined): string {
  const choice = StaffRoleChoices.find((c) => c.value === role);
  if (choice) return choice.label;
  return (role ?? '')
    .split('_')
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** Branch staff label: each word capitalised, the rest in lower case (FINANCE_ADMIN → Finance Admin). */
export function roleTitle(role: string | undefined): string {
  return (role ?? '')
    .toLowerCase()
    .split('_')
    .map((word) => word.charAt(0).toUpperCase() + word.slice(1))
    .join(' ');
}

/** The member's branch id: the object's `_id`, the text, or "" for all branches. */
export function memberBranchId(member: Pick<StaffMember, 'branchId'>): string {
  const ref = member.branchId;
  if (!ref) return '';
  return typeof ref === 'string' ? ref : branchIdOf(ref);
}

/** "All Branches" without a branch; the loaded branch's name; "—" when none of them matches. */
export function branchColumn(member: Pick<StaffMember, 'branchId'>, branches: readonly BranchRef[]): string {
  const id = memberBranchId(member);
  if (!id) return 'All Branches';
  const found = branches.find((b) => b._id === id || b.id === id);
  return (found && branchLabel(found)) || '—';
}

export function isActive(member: Pick<StaffMember, 'status'>): boolean {
  return (member.status ?? 'active') === 'active';
}
