// Moved to core (every feature toasts the service's message through it); kept here for screens written against this path.
export { failureText } from '../core/api/failureText';
