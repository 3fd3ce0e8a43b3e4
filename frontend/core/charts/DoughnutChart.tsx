import { useMemo } from 'react';
import type { ChartConfiguration } from 'chart.js';
import { formatNaira } from '../widgets/formatNaira';
import { ChartPalette, chartThemeColors } from './ChartPalette';
import { ChartEmpty } from './LineChart';
import { doughnutShare, sumValues } from './doughnutShare';
import { useChart } from './useChart';

export interface DoughnutChartProps {
  labels: string[];
  data: number[];
  colors?: readonly string[];
  height?: number;
  formatValue?: (value: number) => string;
  cutout?: string;
}

/** "{label}: {value} ({p}%)" — the tooltip line of one slice. */
export function doughnutTooltip(label: string, value: number, total: number, formatValue: (v: number) => string): string {
  return `${label}: ${formatValue(value)} (${doughnutShare(value, total)}%)`;
}

export function DoughnutChart({
  labels,
  data,
  colors = ChartPalette.palette,
  height = 220,
  formatValue = formatNaira,
  cutout = '65%',
}: DoughnutChartProps) {
  const total = sumValues(data);
  const config = useMemo<ChartConfiguration | null>(() => {
    if (labels.length === 0 || total === 0) return null;
    const theme = chartThemeColors();
    return {
      type: 'doughnut',
      data: {
        labels,
        datasets: [
          {
            data: data.map((v) => Number(v) || 0),
            backgroundColor: labels.map((_, i) => colors[i % colors.length]),
            borderColor: theme.tooltipBg,
            borderWidth: 2,
            hoverOffset: 6,
          },
        ],
      },
      options: {
        responsive: true,
        maintainAspectRatio: false,
        cutout,
        plugins: {
          legend: {
            position: 'right',
            labels: { color: theme.text, boxWidth: 10, boxHeight: 10, usePointStyle: true, pointStyle: 'circle', font: { size: 11 }, padding: 12 },
          },
          tooltip: {
            backgroundColor: theme.tooltipBg,
            titleColor: theme.text,
            bodyColor: theme.text,
            borderColor: theme.grid,
            borderWidth: 1,
            padding: 10,
            callbacks: {
              label: (ctx) => doughnutTooltip(String(ctx.label), Number(ctx.raw) || 0, total, formatValue),
            },
          },
        },
      },
    };
  }, [labels, data, colors, total, formatValue, cutout]);
  const canvas = useChart(config);
  if (!config) return <ChartEmpty height={height} text="No data." />;
  return (
    <div style={{ position: 'relative', height, width: '100%' }}>
      <canvas ref={canvas} role="img" aria-label="Distribution" />
    </div>
  );
}
