import type { SessionUser } from '../session/types';

/**
 * The signed-in person's own name. A member of staff's record also carries the owner's name
 * (`ownerName`), so it comes second: a cashier must not appear as the owner.
 */
function personName(user: SessionUser | null | undefined): string | undefined {
  return user?.name || user?.ownerName;
}

/** Avatar initials: first two characters of the person's name, else of the e-mail, in capitals; else "U". */
export function avatarInitials(user: SessionUser | null | undefined): string {
  const source = personName(user) || user?.email;
  return source ? source.slice(0, 2).toUpperCase() : 'U';
}

/** The profile's name line: the person's name, else the business name, else "User". */
export function profileName(user: SessionUser | null | undefined): string {
  return personName(user) || user?.businessName || 'User';
}
