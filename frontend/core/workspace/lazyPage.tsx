import { lazy, Suspense, type ComponentType } from 'react';
import type { PageProps } from './pageTypes';

/**
 * A page whose code is fetched the first time it is shown, so a heavy screen
 * (charts, spreadsheet writer) stays out of the workspace's first load.
 */
export function lazyPage(load: () => Promise<ComponentType<PageProps>>): ComponentType<PageProps> {
  const Screen = lazy(() => load().then((component) => ({ default: component })));
  return function LazyPage(props: PageProps) {
    return (
      <Suspense fallback={<p className="muted">Loading…</p>}>
        <Screen {...props} />
      </Suspense>
    );
  };
}
