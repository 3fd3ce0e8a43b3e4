import type { ReactNode } from 'react';
import { useAccessControl } from './AccessControl';
import { AccessRestrictedView } from './AccessRestrictedView';

export interface AccessGateProps {
  permission?: string;
  ownerOnly?: boolean;
  children: ReactNode;
}

/** Shows its content only to a user who passes the page's permission and owner-view checks. */
export function AccessGate({ permission, ownerOnly = false, children }: AccessGateProps) {
  const access = useAccessControl();
  const denied = (ownerOnly && !access.isOwnerView) || (permission !== undefined && !access.hasPermission(permission));
  return denied ? <AccessRestrictedView /> : <>{children}</>;
}
