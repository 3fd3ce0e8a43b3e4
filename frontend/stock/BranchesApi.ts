// Moved to core (every feature's branch selectors use it); kept here for screens written against this path.
export { BranchesApi } from '../core/branches/BranchesApi';
