import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The build output lands in dist/ at the repository root, where the host's
// asset-table generator reads it. Every asset keeps a content hash in its name.
export default defineConfig({
  root: import.meta.dirname,
  plugins: [react()],
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
  test: {
    environment: 'jsdom',
    globals: true,
    setupFiles: ['./test/setup.ts'],
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**'],
  },
});
