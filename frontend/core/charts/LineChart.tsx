import { useMemo } from 'react';
import type { ChartConfiguration } from 'chart.js';
import { formatNaira } from '../widgets/formatNaira';
import { chartThemeColors } from './ChartPalette';
import { useChart } from './useChart';

export interface LineChartProps {
  labels: string[];
  data: number[];
  label?: string;
  color?: string;
  height?: number;
  formatValue?: (value: number) => string;
  fill?: boolean;
}

export function ChartEmpty({ height, text }: { height: number; text: string }) {
  return (
    <div style={{ height, display: 'flex', alignItems: 'center', justifyContent: 'center', color: 'var(--text-tertiary)', fontSize: 13 }}>
      {text}
    </div>
  );
}

export function LineChart({
  labels,
  data,
  label = 'Value',
  color = '#2563B0',
  height = 220,
  formatValue = formatNaira,
  fill = true,
}: LineChartProps) {
  const config = useMemo<ChartConfiguration | null>(() => {
    if (labels.length === 0) return null;
    const theme = chartThemeColors();
    return {
      type: 'line',
      data: {
        labels,
        datasets: [
          {
            label,
            data,
            borderColor: color,
            borderWidth: 2,
            tension: 0.35,
            pointRadius: 3,
            pointHoverRadius: 5,
            pointBackgroundColor: color,
            fill,
            backgroundColor: `${color}26`,
          },
        ],
      },
      options: {
        responsive: true,
        maintainAspectRatio: false,
        plugins: {
          legend: { display: false },
          tooltip: {
            backgroundColor: theme.tooltipBg,
            titleColor: theme.text,
            bodyColor: theme.text,
            borderColor: theme.grid,
            borderWidth: 1,
            padding: 10,
            callbacks: { label: (ctx) => formatValue(Number(ctx.parsed.y)) },
          },
        },
        scales: {
          x: { grid: { display: false }, ticks: { color: theme.tertiary, font: { size: 11 } } },
          y: {
            grid: { color: theme.grid },
            ticks: { color: theme.tertiary, font: { size: 11 }, callback: (v) => formatValue(Number(v)) },
          },
        },
      },
    };
  }, [labels, data, label, color, fill, formatValue]);
  const canvas = useChart(config);
  if (!config) return <ChartEmpty height={height} text="No data to display." />;
  return (
    <div style={{ position: 'relative', height, width: '100%' }}>
      <canvas ref={canvas} role="img" aria-label={label} />
    </div>
  );
}
