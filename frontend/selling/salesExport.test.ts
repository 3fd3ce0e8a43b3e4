import readXlsxFile from 'read-excel-file/node';
import { formatDateTime } from '../core/widgets/formatDate';
import Papa from 'papaparse';
import { SALES_EXPORT_COLUMNS, salesExportBlob, salesExportFileName, salesExportRows } from './salesExport';
import type { Sale } from './saleTypes';

const sales: Sale[] = [
  {
    _id: 's1',
    invoiceNo: 'INV-1',
    createdAt: '2026-03-05T10:00:00Z',
    customerName: 'Ada',
    customerPhone: '0801',
    items: [
      { name: 'Rice', quantity: 2 },
      { itemId: { _id: 'i', name: 'Fanta' }, quantity: 1.25 },
    ],
    totalAmount: 25375,
    globalDiscount: 100,
    balanceAmount: 5000,
    paymentMethod: 'partial',
    cashierId: { name: 'Tolu' },
    branchId: { branchName: 'Ikeja' },
  },
  { _id: 's2', items: [], paymentMethod: 'family_wallet', cashierId: 'u-9', branchId: 'b-7', totalDiscount: 7, globalDiscount: 9 },
];

describe('sales export', () => {
  it('writes the eleven columns with their fall-backs', () => {
    const rows = salesExportRows(sales);
    expect(rows[0]).toEqual([
      'INV-1', formatDateTime('2026-03-05T10:00:00Z'), 'Ada', '0801', 'Rice x2, Fanta x1.25',
      25375, 100, 5000, 'Partial', 'Tolu', 'Ikeja',
    ]);
    expect(rows[1]).toEqual(['s2', '—', 'Walk-in', '', '', 0, 7, 0, 'Family Wallet', 'u-9', 'b-7']);
  });

  it('names the file after the UTC day', () => {
    // 23:30 UTC on the 4th is already the 5th in Lagos; the file still carries the UTC day.
    expect(salesExportFileName('xlsx', new Date('2026-03-04T23:30:00Z'))).toBe('sales-history-2026-03-04.xlsx');
    expect(salesExportFileName('csv', new Date('2026-03-05T00:10:00Z'))).toBe('sales-history-2026-03-05.csv');
  });

  it('the CSV reads back as the header and one row per sale', async () => {
    const text = await (await salesExportBlob(sales, 'csv')).text();
    const parsed = Papa.parse<string[]>(text.trim());
    expect(parsed.data[0]).toEqual([...SALES_EXPORT_COLUMNS]);
    expect(parsed.data).toHaveLength(3);
    expect(parsed.data[1][4]).toBe('Rice x2, Fanta x1.25');
  });

  it('the workbook reads back with sheet "Sales History" and numbers as numbers', async () => {
    const blob = await salesExportBlob(sales, 'xlsx');
    const buffer = Buffer.from(await blob.arrayBuffer());
    const sheets = await readXlsxFile(buffer);
    const sheet = sheets.find((s: { sheet: string }) => s.sheet === 'Sales History');
    expect(sheet).toBeDefined();
    const data = sheet!.data as unknown[][];
    expect(data[0]).toEqual([...SALES_EXPORT_COLUMNS]);
    expect(data).toHaveLength(3);
    expect(data[1][5]).toBe(25375);
    expect(data[2][0]).toBe('s2');
  });
});
