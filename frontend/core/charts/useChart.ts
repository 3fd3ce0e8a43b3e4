import { useEffect, useRef } from 'react';
import type { ChartConfiguration } from 'chart.js';

/**
 * Draws a chart into the returned canvas once the chart library has loaded,
 * and redraws it when the configuration changes.
 */
export function useChart(config: ChartConfiguration | null) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    if (!config || !canvas.current) return;
    let disposed = false;
    let chart: { destroy: () => void } | null = null;
    import('./chartRuntime')
      .then(({ Chart }) => {
        if (disposed || !canvas.current) return;
        chart = new Chart(canvas.current, config);
      })
      .catch((error) => console.warn('[Charts] could not draw', error));
    return () => {
      disposed = true;
      chart?.destroy();
    };
  }, [config]);
  return canvas;
}
