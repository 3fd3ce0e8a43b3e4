/** A branch as lists and selectors read it: some answers carry `id` instead of `_id`, `name` instead of `branchName`. */
export interface BranchRef {
  _id?: string;
  id?: string;
  branchName?: string;
  name?: string;
}

export function branchIdOf(branch: BranchRef): string {
  return branch._id ?? branch.id ?? '';
}

export function branchLabel(branch: BranchRef): string {
  return branch.branchName || branch.name || '';
}
