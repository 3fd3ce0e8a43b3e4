import { Badge } from '../core/widgets/Badge';
import { isActive, type StaffMember } from './staffRecords';

/** The member's status as written, green while they may sign in. */
export function StaffStatusBadge({ member }: { member: StaffMember }) {
  return <Badge tone={isActive(member) ? 'success' : 'warning'}>{member.status || 'active'}</Badge>;
}
