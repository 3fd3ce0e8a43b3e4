import { defineConfig } from 'vitest/config';

// End-to-end journeys start real processes (service, static server, browser,
// Xvfb): run them one file at a time and give them room.
export default defineConfig({
  test: {
    include: ['**/*.e2e.ts'],
    exclude: ['node_modules/**'],
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
