// The service's own `message` for a refused request, else the screen's fixed sentence; one rule, kept in apiErrorMessage.
export { serviceMessageOr as failureText } from './apiErrorMessage';
