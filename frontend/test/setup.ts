// IndexedDB as jsdom lacks it; loaded before any store opens its database.
import 'fake-indexeddb/auto';
import '@testing-library/jest-dom/vitest';
import { afterAll, afterEach, beforeAll, beforeEach, vi } from 'vitest';
import { cleanup, configure } from '@testing-library/react';
import { server } from './server';
import { resetStores } from './resetStores';
import { useCollectionsStore } from '../core/sync/CollectionsStore';

// The whole suite shares two cores with builds and other suites: waiting for the
// screen to settle may take seconds there, which is slowness, not a fault.
configure({ asyncUtilTimeout: 5000 });
vi.setConfig({ testTimeout: 30000 });

// Every request leaves through msw; one nobody answers fails the test loudly.
beforeAll(() => server.listen({ onUnhandledRequest: 'error' }));

// The collections store reads its kept copy when its module loads; each test starts after that.
beforeEach(() => useCollectionsStore.whenHydrated());

afterEach(async () => {
  cleanup();
  server.resetHandlers();
  localStorage.clear();
  await resetStores();
});

afterAll(() => server.close());
