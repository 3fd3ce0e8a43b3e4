import readXlsxFile from 'read-excel-file/node';
import { REPORT_EXPORT_COLUMNS, reportExportRows, reportFileName, reportWorkbook } from './reportExport';
import { periodRows, type AggregatedReport } from './reportPeriods';

async function readBack(blob: Blob) {
  const sheets = await readXlsxFile(Buffer.from(await blob.arrayBuffer()));
  return sheets.map((s: { sheet: string; data: unknown[][] }) => ({ sheet: s.sheet, data: s.data }));
}

const report: AggregatedReport = {
  monthlyData: [
    { month: '2026-12', sales: 500, expenses: 100, profit: 150 },
    { month: '2026-11', sales: 300, profit: -20 },
  ],
  yearlyData: [{ year: 2026, sales: 800, expenses: 100, profit: 130 }],
};

describe('report rows and export', () => {
  it.each([
    ['newest first comes out oldest first', report.monthlyData, ['2026-11', '2026-12']],
    ['oldest first comes out newest first', [{ month: 'a' }, { month: 'b' }, { month: 'c' }], ['c', 'b', 'a']],
  ])('%s', (_name, rows, expected) => {
    expect(periodRows({ monthlyData: rows }, 'monthlyData').map((r) => r.month)).toEqual(expected);
  });

  it('a missing report or series is no rows', () => {
    expect(periodRows(null, 'dailyData')).toEqual([]);
    expect(periodRows({}, 'quarterly3Data')).toEqual([]);
  });

  it('writes the period and the three figures as they came', () => {
    expect(reportExportRows(periodRows(report, 'monthlyData'), 'monthlyData')).toEqual([
      ['2026-11', 300, '', -20],
      ['2026-12', 500, 100, 150],
    ]);
    expect(reportExportRows(periodRows(report, 'yearlyData'), 'yearlyData')).toEqual([[2026, 800, 100, 130]]);
  });

  it.each([
    ['dailyData', 'report-daily-2026-03-04.xlsx'],
    ['quarterly3Data', 'report-last 3m-2026-03-04.xlsx'],
    ['yearlyData', 'report-yearly-2026-03-04.xlsx'],
  ] as const)('names the %s file after the label and the UTC day', (key, name) => {
    // 23:30 UTC is already the next day in Lagos; the file carries the UTC day.
    expect(reportFileName(key, new Date('2026-03-04T23:30:00Z'))).toBe(name);
  });

  it('the workbook has one sheet named after the period, header first', async () => {
    const sheets = await readBack(await reportWorkbook(periodRows(report, 'monthlyData'), 'monthlyData'));
    expect(sheets).toEqual([
      {
        sheet: 'Monthly',
        data: [[...REPORT_EXPORT_COLUMNS], ['2026-11', 300, null, -20], ['2026-12', 500, 100, 150]],
      },
    ]);
  });

  it('an empty period gives an empty sheet, without the header row', async () => {
    const sheets = await readBack(await reportWorkbook([], 'quarterly6Data'));
    expect(sheets).toHaveLength(1);
    expect(sheets[0].sheet).toBe('Last 6M');
    expect(sheets[0].data).toEqual([]);
  });
});
