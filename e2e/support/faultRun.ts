// The fault-injection run: sales rung through the front end's own selling code in
// Chromium (the till's screen for a few, the till's rules and the sales queue for the
// rest), stock adjustments, item edits, expenses and debts through the mutation queue,
// while the network drops, the proxy loses, holds and refuses answers and the service is
// killed mid-write, at moments drawn from a seed. It ends by restoring everything and
// waiting for the queues to empty, then counts what the service holds.

import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Browser, BrowserContext, Locator, Page } from 'playwright-core';
import { DEMO, launchChromium, openApp, signIn } from './browser';
import { startFaultProxy, type FaultProxy, type ProxiedRequest, type RequestFault } from './faultProxy';
import { FAULT_RUN_DRIVER_PATH, faultRunDist } from './faultRunDist';
import { startService, type RunningService } from './service';
import { serveDist, type StaticServer } from './static';
import type {} from '../../frontend/test/faultRun/faultRunDriver'; // window.__kudiroFaultRun

type Json = Record<string, any>;

export interface FaultRunOptions {
  sales: number;
  seed: number;
  /** false: the same work with no faults at all (the baseline). */
  faults: boolean;
  /** Sales rung on the till's screen, the rest through its code (default 3). */
  tillSales?: number;
  /** Progress lines (default: none). */
  log?: (line: string) => void;
}

export type FaultKind = 'offline' | 'refused' | RequestFault | 'killed';

export interface FaultRunReport {
  seed: number;
  faultsOn: boolean;
  rung: number;
  booked: number;
  duplicated: number;
  lost: number;
  wrongTotals: string[];
  stockMismatches: string[];
  debtProblems: string[];
  changeProblems: string[];
  queuedLeft: { sales: number; changes: number };
  integrity: string;
  faults: Record<FaultKind, number>;
  changes: number;
  seconds: number;
}

/** mulberry32: a small seeded generator, the same sequence for the same seed on every machine. */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

interface RunItem {
  _id: string;
  name: string;
  itemsPerCarton: number;
  cartonPrice: number;
  piecePrice: number;
  cartons: number;
  pieces: number;
}

interface RungSpec {
  customerName: string;
  mode: 'CASH' | 'BANK' | 'SPLIT' | 'PARTIAL' | 'DEBT';
  total: number;
  received: number;
}

const START_CARTONS = 100_000;
const START_PIECES = 100_000;
const CLIENT_TIME_LIMIT_MS = 4_000;
const QUEUE_EMPTY_TIMEOUT_MS = 180_000;

const isSalePost = (request: ProxiedRequest) => request.method === 'POST' && request.path.startsWith('/api/v1/sales');
const isWrite = (request: ProxiedRequest) => request.method !== 'GET' && request.method !== 'OPTIONS';

const round2 = (value: number) => Math.round(value * 100) / 100;

export async function runFaultRun(options: FaultRunOptions): Promise<FaultRunReport> {
  const log = options.log ?? (() => {});
  const random = seededRandom(options.seed);
  const pick = <T,>(list: readonly T[]): T => list[Math.floor(random() * list.length)];
  const marker = `FR${options.seed}${options.faults ? 'F' : 'B'}`;
  const started = Date.now();
  const faults: Record<FaultKind, number> = {
    offline: 0, refused: 0, dropAnswer: 0, holdAnswer: 0, answer503: 0, answer502: 0, killed: 0,
  };

  const dataDir = mkdtempSync(join(tmpdir(), 'kudiro-fault-run-'));
  let dist: StaticServer | undefined;
  let service: RunningService | undefined;
  let proxy: FaultProxy | undefined;
  let browser: Browser | undefined;
  try {
    dist = await serveDist(await faultRunDist());
    const origin = dist.origin;
    service = await startService({ dataDir, allowOrigins: [origin] });
    proxy = await startFaultProxy(service.url);
    const current = () => service!;

    // The checks read the service straight, never through the proxy.
    let token = '';
    const call = async (method: string, path: string, payload?: unknown): Promise<Json> => {
      const answer = await fetch(`${current().apiUrl}${path.replace(/^\//, '')}`, {
        method,
        headers: { 'Content-Type': 'application/json', ...(token ? { Authorization: `Bearer ${token}` } : {}) },
        body: payload === undefined ? undefined : JSON.stringify(payload),
      });
      const text = await answer.text();
      if (!answer.ok) throw new Error(`${method} ${path} → ${answer.status} ${text}`);
      return text ? JSON.parse(text) : {};
    };
    const payloadOf = (body: Json) => body.data ?? body;
    const login = payloadOf(await call('POST', '/auth/login', { email: DEMO.owner.email, password: DEMO.owner.password }));
    token = login.accessToken;
    const branches = payloadOf(await call('GET', '/branches')) as Json[];
    const branchId: string = login.user?.branchId || branches[0]._id || branches[0].id;

    // Items of the run: sold ones (cartons of several sizes and loose pieces), and ones only edited.
    const items: RunItem[] = [];
    for (const [index, perCarton] of [6, 12, 24, 10].entries()) {
      const piecePrice = 150 + index * 75;
      const cartonPrice = piecePrice * perCarton - 100;
      const created = payloadOf(
        await call('POST', '/inventory', {
          name: `${marker} Item ${index + 1}`, branchId, size: 'std', barcode: `${marker}-${index + 1}`,
          barcodeSource: 'MANUFACTURER', quantityInCarton: START_CARTONS, itemsPerCarton: perCarton,
          buyingPricePerCarton: cartonPrice - 500, sellingPricePerCarton: cartonPrice, quantityInPiece: START_PIECES,
          buyingPricePerPiece: piecePrice - 50, sellingPricePerPiece: piecePrice,
        }),
      );
      items.push({ _id: created._id, name: created.name, itemsPerCarton: perCarton, cartonPrice, piecePrice, cartons: START_CARTONS, pieces: START_PIECES });
    }
    const editable: Json[] = [];
    for (const index of [1, 2]) {
      editable.push(
        payloadOf(
          await call('POST', '/inventory', {
            name: `${marker} Edited ${index}`, branchId, size: 'v0', barcode: `${marker}-E${index}`,
            barcodeSource: 'MANUFACTURER', quantityInPiece: 40, buyingPricePerPiece: 90, sellingPricePerPiece: 120,
          }),
        ),
      );
    }

    browser = await launchChromium();
    const context: BrowserContext = await browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page: Page = await openApp(browser, { apiUrl: proxy.apiUrl, origin, context });
    page.on('pageerror', (error) => log(`page error: ${error.message}`));
    await signIn(page, DEMO.owner.email, DEMO.owner.password);
    // A string, so the test runner's module transform leaves the page's own import() alone.
    await page.evaluate(`import(${JSON.stringify(FAULT_RUN_DRIVER_PATH)}).then(() => true)`);
    if (options.faults) await page.evaluate((ms) => window.__kudiroFaultRun!.setRequestTimeout(ms), CLIENT_TIME_LIMIT_MS);

    const rung: RungSpec[] = [];
    const expectedDebtPaid = new Map<string, number>();

    /** A sale drawn from the seed: one to three lines of cartons and pieces, any payment. */
    const drawSale = (number: number) => {
      const lines = [];
      const used = new Set<string>();
      const lineCount = 1 + Math.floor(random() * 3);
      for (let l = 0; l < lineCount; l += 1) {
        const item = pick(items);
        const packageType = random() < 0.4 ? 'carton' : 'piece';
        if (used.has(item._id + packageType)) continue;
        used.add(item._id + packageType);
        const quantity = packageType === 'carton' ? 1 + Math.floor(random() * 3) : pick([0.5, 1, 2, 3, 4.25]);
        lines.push({ item: { _id: item._id, name: item.name }, packageType, price: packageType === 'carton' ? item.cartonPrice : item.piecePrice, quantity } as const);
      }
      const total = round2(lines.reduce((sum, line) => sum + line.price * line.quantity, 0));
      const mode = pick(['CASH', 'CASH', 'BANK', 'SPLIT', 'PARTIAL', 'DEBT'] as const);
      const customerName = `${marker}-C${String(number).padStart(4, '0')}`;
      const received = mode === 'PARTIAL' ? Math.max(1, Math.floor(total * (0.2 + random() * 0.6))) : mode === 'DEBT' ? 0 : total;
      return {
        spec: {
          lines, mode, branchId, customerName, customerPhone: `0803${String(number).padStart(7, '0')}`,
          ...(mode === 'PARTIAL' ? { amountReceived: received } : {}),
          ...(mode === 'SPLIT' ? { splitCash: Math.floor(total / 2) } : {}),
        },
        rungSpec: { customerName, mode, total, received } satisfies RungSpec,
      };
    };

    const takeStock = (lines: { item: { _id: string }; packageType: string; quantity: number }[]) => {
      for (const line of lines) {
        const item = items.find((candidate) => candidate._id === line.item._id)!;
        if (line.packageType === 'carton') item.cartons -= line.quantity;
        else item.pieces -= line.quantity;
      }
    };

    // The till's screen: the first few sales, one of them with the network gone.
    const tillSales = Math.min(options.tillSales ?? 3, options.sales);
    if (tillSales > 0) {
      await page.getByRole('button', { name: '+ Sale' }).click();
      const selector = page.getByLabel('Selling into branch');
      if (await selector.isVisible().catch(() => false)) await selector.selectOption(branchId);
    }
    // A loaded machine redraws the grid while a search's answer lands, and a press can meet
    // a card on its way out: press until the line is in the cart (a press either lands or throws).
    const cart = page.getByRole('complementary', { name: 'Cart' });
    const press = async (button: Locator, line: Locator) => {
      for (let attempt = 0; !(await line.isVisible()); attempt += 1) {
        if (attempt === 30) {
          // FAULT_RUN_SHOT=file.png keeps what the till showed, for whoever looks into it.
          if (process.env.FAULT_RUN_SHOT) await page.screenshot({ path: process.env.FAULT_RUN_SHOT });
          throw new Error('the till did not take the press');
        }
        await button.click({ timeout: 2_000 }).catch(() => {});
      }
    };
    for (let number = 0; number < tillSales; number += 1) {
      const item = items[number % items.length];
      const offline = options.faults && number === tillSales - 1;
      await page.getByLabel('Search items').fill(item.name);
      const card = page.locator('.pos-card', { hasText: item.name });
      await press(card.getByRole('button', { name: /^Carton: / }), cart.getByLabel(`Quantity of ${item.name} (carton)`));
      await press(card.getByRole('button', { name: /^Piece: / }), cart.getByLabel(`Quantity of ${item.name} (piece)`));
      const nameField = page.getByLabel('Customer Name');
      if (!(await nameField.isVisible().catch(() => false))) await page.getByText('Subtotal').click();
      const customerName = `${marker}-C${String(number).padStart(4, '0')}`;
      await nameField.fill(customerName);
      await page.getByLabel('Phone No').fill(`0803${String(number).padStart(7, '0')}`);
      const total = item.cartonPrice + item.piecePrice;
      const partial = number % 2 === 1;
      let received = total;
      if (partial) {
        received = Math.floor(total / 3);
        await page.getByRole('button', { name: 'PARTIAL', exact: true }).click();
        await page.getByLabel('Amount received now').fill(String(received));
      } else {
        await page.getByRole('button', { name: 'CASH', exact: true }).click();
      }
      if (offline) {
        faults.offline += 1;
        await context.setOffline(true);
      }
      await page.getByRole('button', { name: 'CHECKOUT & PRINT' }).click();
      const receipt = page.getByRole('dialog', { name: 'Receipt' });
      await receipt.waitFor();
      await receipt.getByRole('button', { name: 'Close' }).click();
      if (offline) await context.setOffline(false);
      takeStock([{ item, packageType: 'carton', quantity: 1 }, { item, packageType: 'piece', quantity: 1 }]);
      rung.push({ customerName, mode: partial ? 'PARTIAL' : 'CASH', total, received });
    }

    // The faults, each drawn before an action of the run.
    let offlineFor = 0;
    let refusedFor = 0;
    const restartService = async () => {
      await current().kill();
      faults.killed += 1;
      service = await startService({ dataDir, seed: false, allowOrigins: [origin] });
      proxy!.setUpstream(service.url);
    };
    const settleFaults = async () => {
      if (offlineFor > 0 && --offlineFor === 0) await context.setOffline(false);
      if (refusedFor > 0 && --refusedFor === 0) await proxy!.refuseConnections(false);
    };
    const drawFault = async (): Promise<'kill' | null> => {
      if (!options.faults) return null;
      const roll = random();
      if (roll < 0.05 && offlineFor === 0) {
        faults.offline += 1;
        offlineFor = 1 + Math.floor(random() * 5);
        await context.setOffline(true);
      } else if (roll < 0.08 && refusedFor === 0) {
        faults.refused += 1;
        refusedFor = 1 + Math.floor(random() * 3);
        await proxy!.refuseConnections(true);
      } else if (roll < 0.22) {
        const fault = pick(['dropAnswer', 'dropAnswer', 'holdAnswer', 'answer503', 'answer503', 'answer502'] as const);
        faults[fault] += 1;
        proxy!.armFault(fault, random() < 0.8 ? isSalePost : isWrite);
      } else if (roll < 0.25 && offlineFor === 0 && refusedFor === 0) {
        return 'kill';
      }
      return null;
    };

    const driverRing = (specs: ReturnType<typeof drawSale>['spec'][]) =>
      page.evaluate((list) => Promise.all(list.map((spec) => window.__kudiroFaultRun!.ringSale(spec as never))), specs);

    let changes = 0;
    const expectedSizes = new Map<string, string>();
    const expenseTitles: string[] = [];
    const payableNames: string[] = [];
    let adjustmentCount = 0;

    /** A change through the mutation queue, drawn from the seed, every few sales. */
    const makeChange = async (number: number) => {
      const kind = pick(['adjust', 'edit', 'expense', 'payable', 'repay'] as const);
      changes += 1;
      if (kind === 'adjust') {
        const item = pick(items);
        const quantity = 1 + Math.floor(random() * 20);
        const record = { _id: item._id, name: item.name, totalQuantity: 0 };
        await page.evaluate(([i, q]) => window.__kudiroFaultRun!.adjustStock(i as never, { adjustmentType: 'increase', quantity: q as number, reason: 'Restock' } as never), [record, quantity] as const);
        item.pieces += quantity;
        adjustmentCount += 1;
      } else if (kind === 'edit') {
        const target = pick(editable);
        const size = `v${number}`;
        const payload = {
          name: target.name, branchId, category: target.category ?? '', size, totalQuantity: 40, barcode: target.barcode,
          barcodeSource: 'MANUFACTURER', quantityInCarton: 0, itemsPerCarton: 1, buyingPricePerCarton: 0, sellingPricePerCarton: 0,
          quantityInRoll: 0, itemsPerRoll: 1, buyingPricePerRoll: 0, sellingPricePerRoll: 0, quantityInPack: 0, itemsPerPack: 1,
          buyingPricePerPack: 0, sellingPricePerPack: 0, itemsPerBox: 1, buyingPricePerBox: 0, sellingPricePerBox: 0,
          quantityInPiece: 40, buyingPricePerPiece: 90, sellingPricePerPiece: 120,
        };
        await page.evaluate(([t, p]) => window.__kudiroFaultRun!.updateItem(t as never, p as never), [target, payload] as const);
        expectedSizes.set(target._id, size);
      } else if (kind === 'expense') {
        const title = `${marker} Expense ${number}`;
        expenseTitles.push(title);
        await page.evaluate(
          (body) => window.__kudiroFaultRun!.createExpense(body),
          { title, amount: 500 + number, category: 'operations', description: '', date: new Date().toISOString().slice(0, 10), branchId },
        );
      } else if (kind === 'payable') {
        const partyName = `${marker} Supplier ${number}`;
        payableNames.push(partyName);
        await page.evaluate(
          (body) => window.__kudiroFaultRun!.createDebt(body),
          { type: 'PAYABLE' as const, partyName, amount: 1_000 + number, dateIncurred: new Date().toISOString().slice(0, 10), dueDate: '' },
        );
      } else {
        // A repayment of a booked sale's debt: the debt is read straight from the service.
        const owing = rung.filter((sale) => sale.mode === 'PARTIAL' || sale.mode === 'DEBT');
        if (owing.length === 0) return;
        const sale = pick(owing);
        const found = (await call('GET', `/debts?type=RECEIVABLE&search=${encodeURIComponent(sale.customerName)}`)).data as Json[];
        const debt = found.find((d) => d.partyName === sale.customerName);
        const owed = sale.total - sale.received - (expectedDebtPaid.get(sale.customerName) ?? 0);
        if (!debt || owed < 20) return;
        const amount = 10;
        expectedDebtPaid.set(sale.customerName, (expectedDebtPaid.get(sale.customerName) ?? 0) + amount);
        await page.evaluate(
          ([d, a]) => window.__kudiroFaultRun!.repayDebt(d as never, { amount: a as number, date: new Date().toISOString().slice(0, 10) }),
          [debt, amount] as const,
        );
      }
    };

    let number = tillSales;
    while (number < options.sales) {
      const fault = await drawFault();
      if (fault === 'kill') {
        // Several sales at once, and the service killed once one of them has reached it,
        // after a further pause drawn from the seed: inside its group's commit or close by.
        const burst = Math.min(options.sales - number, 2 + Math.floor(random() * 4));
        const drawn = Array.from({ length: burst }, (_, k) => drawSale(number + k));
        const pause = Math.floor(random() * 8);
        const ringing = driverRing(drawn.map((d) => d.spec));
        await proxy.whenInFlight(isSalePost, 30_000).catch(() => {});
        await new Promise((done) => setTimeout(done, pause));
        await restartService();
        await ringing;
        for (const d of drawn) {
          takeStock(d.spec.lines);
          rung.push(d.rungSpec);
        }
        number += burst;
      } else {
        const drawn = drawSale(number);
        await driverRing([drawn.spec]);
        takeStock(drawn.spec.lines);
        rung.push(drawn.rungSpec);
        number += 1;
      }
      if (random() < 0.12) await makeChange(number);
      await settleFaults();
      if (number % 100 === 0) log(`${number} sales rung, ${(await page.evaluate(() => window.__kudiroFaultRun!.pending())).sales} queued`);
    }

    // Everything restored; the queues must empty by themselves.
    proxy.disarmAll();
    await proxy.refuseConnections(false);
    await context.setOffline(false);
    const deadline = Date.now() + QUEUE_EMPTY_TIMEOUT_MS;
    let queuedLeft = await page.evaluate(() => window.__kudiroFaultRun!.pending());
    while ((queuedLeft.sales > 0 || queuedLeft.changes > 0) && Date.now() < deadline) {
      await new Promise((done) => setTimeout(done, 250));
      queuedLeft = await page.evaluate(() => window.__kudiroFaultRun!.pending());
    }

    // What the service holds.
    const booked = new Map<string, Json[]>();
    for (let pageNumber = 1; ; pageNumber += 1) {
      const body = await call('GET', `/sales?limit=100&page=${pageNumber}&search=${encodeURIComponent(marker)}`);
      for (const sale of body.data as Json[]) {
        if (!String(sale.customerName).startsWith(`${marker}-C`)) continue;
        booked.set(sale.customerName, [...(booked.get(sale.customerName) ?? []), sale]);
      }
      if (pageNumber >= (body.meta?.lastPage ?? 1)) break;
    }
    let duplicated = 0;
    let lost = 0;
    const wrongTotals: string[] = [];
    for (const sale of rung) {
      const copies = booked.get(sale.customerName) ?? [];
      if (copies.length === 0) lost += 1;
      duplicated += Math.max(0, copies.length - 1);
      for (const copy of copies) {
        if (Math.abs(Number(copy.totalAmount) - sale.total) > 0.005) wrongTotals.push(`${sale.customerName}: ${copy.totalAmount} ≠ ${sale.total}`);
      }
    }

    const stockMismatches: string[] = [];
    for (const item of items) {
      const held = payloadOf(await call('GET', `/inventory/${item._id}`));
      const expectedTotal = item.cartons * item.itemsPerCarton + item.pieces;
      const figures: [string, number, number][] = [
        ['cartons', Number(held.quantityInCarton), item.cartons],
        ['pieces', Number(held.quantityInPiece), item.pieces],
        ['total', Number(held.totalQuantity), expectedTotal],
      ];
      for (const [what, got, want] of figures) {
        if (Math.abs(got - want) > 1e-6) stockMismatches.push(`${item.name} ${what}: ${got} ≠ ${want}`);
      }
    }

    const debtProblems: string[] = [];
    const debtsOf = async (type: string, search: string) => {
      const rows: Json[] = [];
      for (let pageNumber = 1; ; pageNumber += 1) {
        const body = await call('GET', `/debts?type=${type}&limit=100&page=${pageNumber}&search=${encodeURIComponent(search)}`);
        rows.push(...(body.data as Json[]));
        if (pageNumber >= (body.meta?.lastPage ?? 1)) break;
      }
      return rows;
    };
    const receivables = new Map<string, Json[]>();
    for (const debt of await debtsOf('RECEIVABLE', marker)) {
      receivables.set(debt.partyName, [...(receivables.get(debt.partyName) ?? []), debt]);
    }
    for (const sale of rung) {
      const debts = receivables.get(sale.customerName) ?? [];
      const owes = sale.mode === 'PARTIAL' || sale.mode === 'DEBT';
      if (debts.length !== (owes ? 1 : 0)) {
        debtProblems.push(`${sale.customerName} (${sale.mode}): ${debts.length} receivable debts`);
        continue;
      }
      if (!owes) continue;
      const paid = sale.received + (expectedDebtPaid.get(sale.customerName) ?? 0);
      if (Math.abs(Number(debts[0].paidAmount) - paid) > 0.005) debtProblems.push(`${sale.customerName}: paid ${debts[0].paidAmount} ≠ ${paid}`);
    }

    const changeProblems: string[] = [];
    const payables = await debtsOf('PAYABLE', marker);
    for (const name of payableNames) {
      const count = payables.filter((debt) => debt.partyName === name).length;
      if (count !== 1) changeProblems.push(`${name}: ${count} payable debts`);
    }
    const expenses: Json[] = [];
    for (let pageNumber = 1; ; pageNumber += 1) {
      const body = await call('GET', `/expenses?limit=100&page=${pageNumber}&search=${encodeURIComponent(marker)}`);
      expenses.push(...(body.data as Json[]));
      if (pageNumber >= (body.meta?.lastPage ?? 1)) break;
    }
    for (const title of expenseTitles) {
      const count = expenses.filter((expense) => expense.title === title).length;
      if (count !== 1) changeProblems.push(`${title}: ${count} expenses`);
    }
    for (const [id, size] of expectedSizes) {
      const held = payloadOf(await call('GET', `/inventory/${id}`));
      if (held.size !== size) changeProblems.push(`${held.name}: size ${held.size}, last edit ${size}`);
    }
    if (adjustmentCount > 0) {
      // Stock above already holds the adjustments to the piece; each one is also recorded once.
      let recorded = 0;
      for (const item of items) {
        const history = payloadOf(await call('GET', `/inventory/${item._id}/history?limit=100`));
        const rows = (Array.isArray(history) ? history : history.adjustments ?? history.data ?? []) as Json[];
        recorded += rows.filter((row) => String(row.reason ?? '').includes('Restock')).length;
      }
      if (recorded !== adjustmentCount) changeProblems.push(`${recorded} stock adjustments recorded, ${adjustmentCount} made`);
    }

    const integrity = execFileSync('sqlite3', [join(dataDir, 'kudiro.sqlite3'), 'PRAGMA integrity_check;']).toString().trim();

    return {
      seed: options.seed,
      faultsOn: options.faults,
      rung: rung.length,
      booked: [...booked.keys()].filter((name) => rung.some((sale) => sale.customerName === name)).length,
      duplicated,
      lost,
      wrongTotals,
      stockMismatches,
      debtProblems,
      changeProblems,
      queuedLeft,
      integrity,
      faults,
      changes,
      seconds: (Date.now() - started) / 1000,
    };
  } finally {
    await browser?.close();
    await proxy?.stop();
    await service?.stop();
    await dist?.stop();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

/** The run's table, as the benchmark and the CI journey print it. */
export function formatFaultRun(report: FaultRunReport, baseline?: FaultRunReport): string {
  const faultLine = Object.entries(report.faults)
    .map(([kind, count]) => `${kind} ${count}`)
    .join(', ');
  const lines = [
    `fault run, seed ${report.seed}${report.faultsOn ? '' : ' (no faults)'}`,
    `  sales rung        ${report.rung}`,
    `  booked            ${report.booked}`,
    `  duplicated        ${report.duplicated}`,
    `  lost              ${report.lost}`,
    `  wrong totals      ${report.wrongTotals.length}`,
    `  stock mismatches  ${report.stockMismatches.length}`,
    `  debt problems     ${report.debtProblems.length}`,
    `  changes made      ${report.changes} (problems ${report.changeProblems.length})`,
    `  queued left       ${report.queuedLeft.sales} sales, ${report.queuedLeft.changes} changes`,
    `  integrity_check   ${report.integrity}`,
    `  faults injected   ${faultLine}`,
    `  seconds           ${report.seconds.toFixed(1)}`,
  ];
  if (baseline) {
    lines.push(`  same ${baseline.rung} sales, no faults: ${baseline.seconds.toFixed(1)} s (ratio ${(report.seconds / baseline.seconds).toFixed(2)})`);
  }
  for (const problem of [...report.wrongTotals, ...report.stockMismatches, ...report.debtProblems, ...report.changeProblems].slice(0, 20)) {
    lines.push(`  ! ${problem}`);
  }
  return lines.join('\n');
}
