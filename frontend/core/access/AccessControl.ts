import { useMemo } from 'react';
import { useSessionStore } from '../session/SessionStore';
import { ExemptRoles, OwnerViewRoles } from './catalogue';

/** The fields of the user record that access decisions read. */
export interface AccessSubject {
  role?: string | null;
  customPermissions?: Record<string, unknown> | null;
  onboardingBusinessType?: string | null;
}

export interface AccessControl {
  role: string | undefined;
  isExempt: boolean;
  isOwnerView: boolean;
  customPermissions: Record<string, unknown>;
  hasPermission: (key: string) => boolean;
  hasRole: (...roles: string[]) => boolean;
}

export function accessFor(user: AccessSubject | null | undefined): AccessControl {
  const role = user?.role ?? undefined;
  const customPermissions = user?.customPermissions ?? {};
  const isExempt = role !== undefined && ExemptRoles.includes(role);
  const hasRole = (...roles: string[]) => role !== undefined && roles.includes(role);
  return {
    role,
    isExempt,
    isOwnerView: hasRole(...OwnerViewRoles),
    customPermissions,
    // Only a real boolean true grants: "true" as text or 1 must not open a page.
    hasPermission: (key: string) => isExempt || customPermissions[key] === true,
    hasRole,
  };
}

/** Access checks for the signed-in user; recomputed whenever the user changes. */
export function useAccessControl(): AccessControl {
  const user = useSessionStore((s) => s.user);
  return useMemo(() => accessFor(user), [user]);
}
