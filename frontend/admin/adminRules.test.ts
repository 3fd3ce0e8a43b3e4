import { describe, expect, it } from 'vitest';
import { auditBranchName } from './AuditLogsScreen';
import { staffOfBranch } from './BranchStaffTab';
import { receiptNumber } from './branchSales';
import { flipPermission, permissionsOfAnswer } from './staffPermissions';
import { branchColumn, roleLabel, roleTitle, staffListOf } from './staffRecords';

const branches = [{ _id: 'b1', branchName: 'Lekki' }, { id: 'b2', name: 'Yaba' }];

describe('staff labels', () => {
  it.each([
    ['BRANCH_MANAGER', 'Branch Manager', 'Branch Manager'],
    ['SHOP_ATTENDANT', 'Shop Attendant', 'Shop Attendant'],
    ['FINANCE_ADMIN', 'FINANCE ADMIN', 'Finance Admin'],
    ['auditor', 'Auditor', 'Auditor'],
    [undefined, '', ''],
  ])('%s → table "%s", branch staff "%s"', (role, table, branchStaff) => {
    expect(roleLabel(role)).toBe(table);
    expect(roleTitle(role)).toBe(branchStaff);
  });

  it.each([
    [{ _id: 'b1', branchName: 'Ikeja (embedded)' }, 'Lekki'], // named from the loaded list by its _id
    ['b2', 'Yaba'], // matched by `id`, named by `name`
    ['gone', '—'],
    ['', 'All Branches'],
    [null, 'All Branches'],
    [undefined, 'All Branches'],
  ])('branch column of %j is %s', (branchId, shown) => {
    expect(branchColumn({ branchId }, branches)).toBe(shown);
  });

  it('never lists the owner or a super administrator', () => {
    const body = { data: [{ _id: 'o', role: 'BUSINESS_OWNER' }, { _id: 's', role: 'SUPER_ADMIN' }, { _id: 'm', role: 'SHOP_ATTENDANT' }] };
    expect(staffListOf(body).map((m) => m._id)).toEqual(['m']);
    expect(staffListOf([{ _id: 'bare', role: 'BRANCH_MANAGER' }]).map((m) => m._id)).toEqual(['bare']);
    expect(staffListOf({ message: 'no list' })).toEqual([]);
  });

  it('a branch lists its own staff and those of every branch, never another branch’s', () => {
    const members = [
      { _id: 'own-text', branchId: 'b1' },
      { _id: 'own-object', branchId: { _id: 'b1', branchName: 'Lekki' } },
      { _id: 'everywhere', branchId: null },
      { _id: 'elsewhere', branchId: 'b2' },
      { _id: 'elsewhere-object', branchId: { _id: 'b2' } },
    ];
    expect(staffOfBranch(members, 'b1').map((m) => m._id)).toEqual(['own-text', 'own-object', 'everywhere']);
  });
});

describe('permissions', () => {
  it.each([
    [{}, 'view_reports', { view_reports: true }],
    [{ view_reports: true }, 'view_reports', { view_reports: false }],
    [{ view_reports: false }, 'view_reports', { view_reports: true }],
    [{ fashion_orders: true }, 'view_reports', { fashion_orders: true, view_reports: true }],
  ])('flipping %j at %s gives %j', (working, key, expected) => {
    expect(flipPermission(working, key)).toEqual(expected);
  });

  it.each([
    [{ data: { userId: 'u', permissions: { view_reports: true } } }, { view_reports: true }],
    [{ permissions: { view_inventory: false } }, { view_inventory: false }],
    [{ data: { userId: 'u' } }, undefined],
    [null, undefined],
  ])('reads the answer %j', (body, expected) => {
    expect(permissionsOfAnswer(body)).toEqual(expected);
  });
});

describe('branch and audit rows', () => {
  it.each([
    [{ _id: '65f0c0ffee1234abcdef9876', invoiceNo: 'INV-0042' }, 'INV-0042', 'INV-0042'],
    [{ _id: '65f0c0ffee1234abcdef9876' }, 'CDEF9876', '—'],
    [{}, '', '—'],
  ])('receipt number of %j: sales "%s", recent sales "%s"', (sale, inSales, inRecent) => {
    expect(receiptNumber(sale, 'id')).toBe(inSales);
    expect(receiptNumber(sale, 'dash')).toBe(inRecent);
  });

  it.each([
    [{ branchName: 'Lekki' }, 'Lekki'],
    [{ branchName: 'N/A' }, '—'],
    [{}, '—'],
    [undefined, '—'],
    [null, '—'],
  ])('audit branch %j shows %s', (branch, shown) => {
    expect(auditBranchName({ branch })).toBe(shown);
  });
});
