import type { SessionUser } from '../session/types';

/** Avatar initials: first two characters of ownerName, else of email, in capitals; else "U". */
export function avatarInitials(user: SessionUser | null | undefined): string {
  const source = user?.ownerName || user?.email;
  return source ? source.slice(0, 2).toUpperCase() : 'U';
}

/** The profile's name line: ownerName, else businessName, else "User". */
export function profileName(user: SessionUser | null | undefined): string {
  return user?.ownerName || user?.businessName || 'User';
}
