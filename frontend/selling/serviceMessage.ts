// The rule lives in core, where every feature can reach it.
export { serviceMessageOr } from '../core/api/apiErrorMessage';
