import { useCallback } from 'react';
import { listOf } from '../core/api/envelope';
import { Badge } from '../core/widgets/Badge';
import { StaffApi } from './StaffApi';
import { isActive, memberBranchId, roleTitle, type StaffMember } from './staffRecords';
import { useLoadedList } from './useLoadedList';

/** Members of this branch and those who work in every branch. */
export function staffOfBranch(members: readonly StaffMember[], branchId: string): StaffMember[] {
  return members.filter((member) => {
    const id = memberBranchId(member);
    return id === '' || String(id) === String(branchId);
  });
}

export function BranchStaffTab({ branchId }: { branchId: string }) {
  const load = useCallback(
    () => StaffApi.getStaff({ branchId }).then((body) => staffOfBranch(listOf<StaffMember>(body), branchId)),
    [branchId],
  );
  const staff = useLoadedList(load, 'Failed to load branch staff.');
  if (staff.loading) return <p className="muted">Loading…</p>;
  if (staff.rows.length === 0) return <p className="muted">No staff assigned to this branch.</p>;
  return (
    <table className="data-table">
      <thead>
        <tr>
          <th>Name</th>
          <th>Email</th>
          <th>Role</th>
          <th>Status</th>
        </tr>
      </thead>
      <tbody>
        {staff.rows.map((member) => (
          <tr key={member._id}>
            <td>
              <strong>{member.name}</strong>
            </td>
            <td>{member.email}</td>
            <td>{roleTitle(member.role)}</td>
            <td>
              <Badge tone={isActive(member) ? 'success' : 'warning'}>{member.status || 'active'}</Badge>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
