import '@testing-library/jest-dom/vitest';
import { afterAll, afterEach, beforeAll, vi } from 'vitest';
import { cleanup, configure } from '@testing-library/react';
import { server } from './server';
import { resetStores } from './resetStores';

// The whole suite shares two cores with builds and other suites: waiting for the
// screen to settle may take seconds there, which is slowness, not a fault.
configure({ asyncUtilTimeout: 5000 });
vi.setConfig({ testTimeout: 30000 });

// Every request leaves through msw; one nobody answers fails the test loudly.
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));

afterEach(() => {
  cleanup();
  server.resetHandlers();
  localStorage.clear();
  resetStores();
});

afterAll(() => server.close());
