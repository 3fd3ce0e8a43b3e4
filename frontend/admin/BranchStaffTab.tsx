import { useCallback } from 'react';
import { listOf } from '../core/api/envelope';
import { DataTable, type TableColumn } from '../core/widgets/DataTable';
import { StaffApi } from './StaffApi';
import { memberBranchId, roleTitle, type StaffMember } from './staffRecords';
import { StaffStatusBadge } from './StaffStatusBadge';
import { useLoadedList } from './useLoadedList';

/** Members of this branch and those who work in every branch. */
export function staffOfBranch(members: readonly StaffMember[], branchId: string): StaffMember[] {
  return members.filter((member) => {
    const id = memberBranchId(member);
    return id === '' || String(id) === String(branchId);
  });
}

const STAFF_COLUMNS: TableColumn<StaffMember>[] = [
  { title: 'Name', cell: (member) => <strong>{member.name}</strong> },
  { title: 'Email', cell: (member) => member.email },
  { title: 'Role', cell: (member) => roleTitle(member.role) },
  { title: 'Status', cell: (member) => <StaffStatusBadge member={member} /> },
];

export function BranchStaffTab({ branchId }: { branchId: string }) {
  const load = useCallback(
    () => StaffApi.getStaff({ branchId }).then((body) => staffOfBranch(listOf<StaffMember>(body), branchId)),
    [branchId],
  );
  const staff = useLoadedList(load, 'Failed to load branch staff.');
  return (
    <DataTable
      columns={STAFF_COLUMNS}
      rows={staff.rows}
      rowKey={(member) => member._id}
      loading={staff.loading}
      emptyText="No staff assigned to this branch."
    />
  );
}
