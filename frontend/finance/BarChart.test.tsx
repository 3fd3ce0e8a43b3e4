import { render, screen } from '@testing-library/react';
import { BarChart, barChartConfig } from './BarChart';

const sales = { label: 'Sales', data: [1200, undefined], color: '#0ea5e9' };
const expenses = { label: 'Expenses', data: [300, 50], color: '#f43f5e' };

describe('bar chart', () => {
  it.each([
    [[sales], false],
    [[sales, expenses], true],
  ])('shows a legend only for more than one series', (datasets, legend) => {
    const config = barChartConfig({ labels: ['Jan', 'Feb'], datasets });
    expect(config.options?.plugins?.legend?.display).toBe(legend);
  });

  it('draws a missing value as 0 and labels the tooltip with the series and the money', () => {
    const config = barChartConfig({ labels: ['Jan', 'Feb'], datasets: [sales] });
    expect(config.data.datasets[0]).toMatchObject({ data: [1200, 0], backgroundColor: '#0ea5e9', borderRadius: 4, maxBarThickness: 28 });
    const label = config.options?.plugins?.tooltip?.callbacks?.label as unknown as (ctx: unknown) => string;
    expect(label({ dataset: { label: 'Sales' }, parsed: { y: 1200 } })).toBe(`Sales: ₦${(1200).toLocaleString()}`);
  });

  it('with no labels says there is no data, in a box of its height', () => {
    render(<BarChart labels={[]} datasets={[sales]} height={180} />);
    expect(screen.getByText('No data for this period.')).toHaveStyle({ height: '180px' });
  });
});
