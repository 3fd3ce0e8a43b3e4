import { listOf } from '../core/api/envelope';
import { BranchesApi } from '../core/branches/BranchesApi';
import type { BranchRef } from '../core/branches/branchRef';
import { StaffApi } from './StaffApi';
import { staffListOf } from './staffRecords';

export const loadStaff = () => StaffApi.getStaff().then(staffListOf);
export const loadBranches = <B extends BranchRef = BranchRef>() => BranchesApi.getBranches().then((body) => listOf<B>(body));
