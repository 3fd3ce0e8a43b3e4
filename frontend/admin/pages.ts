import type { PageTable } from '../core/workspace/pageTypes';
import { AuditLogsScreen } from './AuditLogsScreen';
import { BranchDetailScreen } from './BranchDetailScreen';
import { BranchesScreen } from './BranchesScreen';
import { StaffManagementScreen } from './StaffManagementScreen';

// This folder's screens, by page key; the workspace's page registry reads it.
export const pages: PageTable = {
  staff_management: StaffManagementScreen,
  branches: BranchesScreen,
  branch_detail: BranchDetailScreen,
  audit_logs: AuditLogsScreen,
};
