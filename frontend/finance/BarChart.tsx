import { useMemo } from 'react';
import type { ChartConfiguration } from 'chart.js';
import { chartThemeColors } from '../core/charts/ChartPalette';
import { ChartEmpty } from '../core/charts/LineChart';
import { useChart } from '../core/charts/useChart';
import { formatNaira } from '../core/widgets/formatNaira';

export interface BarDataset {
  label: string;
  data: (number | null | undefined)[];
  color: string;
}

export interface BarChartProps {
  labels: string[];
  datasets: BarDataset[];
  height?: number;
  formatValue?: (value: number) => string;
  stacked?: boolean;
}

export const BAR_CHART_EMPTY_TEXT = 'No data for this period.';

/** The chart's configuration, kept apart from the drawing so its rules can be read without a canvas. */
export function barChartConfig({ labels, datasets, formatValue = formatNaira, stacked = false }: BarChartProps): ChartConfiguration<'bar'> {
  const theme = chartThemeColors();
  const tick = { color: theme.tertiary, font: { size: 11 } };
  return {
    type: 'bar',
    data: {
      labels,
      datasets: datasets.map((d) => ({
        label: d.label,
        data: d.data.map((v) => Number(v) || 0),
        backgroundColor: d.color,
        borderRadius: 4,
        maxBarThickness: 28,
      })),
    },
    options: {
      responsive: true,
      maintainAspectRatio: false,
      plugins: {
        legend: {
          display: datasets.length > 1,
          position: 'top',
          align: 'end',
          labels: { color: theme.text, usePointStyle: true, boxWidth: 10, boxHeight: 10, font: { size: 11 } },
        },
        tooltip: {
          backgroundColor: theme.tooltipBg,
          titleColor: theme.text,
          bodyColor: theme.text,
          borderColor: theme.grid,
          borderWidth: 1,
          padding: 10,
          callbacks: { label: (ctx) => `${ctx.dataset.label}: ${formatValue(Number(ctx.parsed.y) || 0)}` },
        },
      },
      scales: {
        x: { stacked, grid: { display: false }, ticks: tick },
        y: { stacked, grid: { color: theme.grid }, ticks: { ...tick, callback: (v) => formatValue(Number(v) || 0) } },
      },
    },
  };
}

export function BarChart(props: BarChartProps) {
  const { labels, datasets, height = 260, formatValue, stacked } = props;
  const config = useMemo(
    () => (labels.length === 0 ? null : (barChartConfig({ labels, datasets, formatValue, stacked }) as ChartConfiguration)),
    [labels, datasets, formatValue, stacked],
  );
  const canvas = useChart(config);
  if (!config) return <ChartEmpty height={height} text={BAR_CHART_EMPTY_TEXT} />;
  return (
    <div style={{ position: 'relative', height, width: '100%' }}>
      <canvas ref={canvas} role="img" aria-label={datasets.map((d) => d.label).join(' vs ')} />
    </div>
  );
}
