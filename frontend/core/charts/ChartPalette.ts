export const ChartPalette = {
  sales: '#0ea5e9',
  expenses: '#f43f5e',
  profit: '#10b981',
  palette: ['#f59e0b', '#10b981', '#ef4444', '#3b82f6', '#8b5cf6', '#64748b'],
} as const;

export interface ChartThemeColors {
  text: string;
  tertiary: string;
  grid: string;
  tooltipBg: string;
}

const FALLBACK: ChartThemeColors = {
  text: '#475569',
  tertiary: '#64748B',
  grid: 'rgba(0,0,0,0.06)',
  tooltipBg: '#FFFFFF',
};

/** The theme's colours as the charts need them, read when a chart is drawn so dark mode follows. */
export function chartThemeColors(): ChartThemeColors {
  if (typeof window === 'undefined' || typeof document === 'undefined') return { ...FALLBACK };
  const style = getComputedStyle(document.documentElement);
  const read = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  return {
    text: read('--text-secondary', FALLBACK.text),
    tertiary: read('--text-tertiary', FALLBACK.tertiary),
    grid: read('--glass-border', FALLBACK.grid),
    tooltipBg: read('--bg-elevated', FALLBACK.tooltipBg),
  };
}
