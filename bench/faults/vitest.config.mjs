// The benchmark's run is a vitest file so it reuses e2e/support as the CI journey does.
// A plain object: nothing here can resolve packages, which live under e2e/.
export default {
  test: {
    root: import.meta.dirname,
    include: ['faults.run.ts'],
    fileParallelism: false,
    testTimeout: 7_200_000,
    hookTimeout: 600_000,
  },
};
