import { setupServer } from 'msw/node';
import { appConfig } from '../core/config';

/** The mocked service every test talks to; handlers are reset after each test. */
export const server = setupServer();

/** The full URL of an API path, for msw handlers: api('/sales') → http://…/api/v1/sales. */
export function api(path: string): string {
  return `${appConfig.apiUrl.replace(/\/+$/, '')}/${path.replace(/^\/+/, '')}`;
}
