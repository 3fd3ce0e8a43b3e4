import { useCallback, useEffect, useMemo, useRef, useState, type FormEvent } from 'react';
import { failureResponse } from '../core/api/apiErrorMessage';
import { listOf, payloadOf } from '../core/api/envelope';
import { useAccessControl } from '../core/access/AccessControl';
import { ReadCache } from '../core/offline/ReadCache';
import { ToastCenter } from '../core/toast/ToastCenter';
import { formatNaira } from '../core/widgets/formatNaira';
import type { PageProps } from '../core/workspace/pageTypes';
import { BranchesApi } from '../core/branches/BranchesApi';
import { CategoriesApi } from '../stock/CategoriesApi';
import { InventoryApi } from '../stock/InventoryApi';
import { resolveBranchId } from '../stock/resolveBranchId';
import { branchIdOf, branchLabel, type BranchRef } from '../core/branches/branchRef';
import { sellableUnits, type BusinessCategory, type SellableUnit, type StockItem } from '../stock/StockItem';
import { AddCustomerDialog } from './AddCustomerDialog';
import { addUnit, removeLine, setLineQuantity, stepLine } from './cart';
import { subtotalOf, totalToPay } from './cartTotals';
import { buildSaleRequest } from './buildSaleRequest';
import { checkoutProblem } from './checkoutRules';
import { DraftsDialog } from './DraftsDialog';
import { draftFieldsFor, useDraftSalesStore, type SaleDraft } from './DraftSalesStore';
import { OfflineSalesQueue } from './OfflineSalesQueue';
import { PosCartLines, type CartLineHandlers } from './PosCartLines';
import { PosProductGrid } from './PosProductGrid';
import { PosCustomerSection, PosPaymentSection } from './PosSalePanel';
import { commitQuantityText, sanitizeQuantityText } from './quantity';
import { ReceiptDialog } from './ReceiptDialog';
import { emptySaleState, type Sale, type SaleState } from './saleTypes';
import { failureText } from '../core/api/failureText';
import './pos.css';

export const PRODUCT_RELOAD_DELAY_MS = 300;
const PRODUCT_LIMIT = 60;

/** The query of one product load; empty filters are left out and the search goes as typed. */
/** Read-cache key of the till's products for one branch, search and category. */
const posProductsCacheKey = (query: ReturnType<typeof productQuery>) =>
  `pos-products:${query.branchId ?? ''}:${query.category ?? ''}:${query.search ?? ''}`;

function productQuery(branch: string, search: string, category: string) {
  return {
    limit: PRODUCT_LIMIT,
    ...(branch ? { branchId: branch } : {}),
    ...(search ? { search } : {}),
    ...(category ? { category } : {}),
  };
}

export function PosScreen(_props: PageProps) {
  const access = useAccessControl();
  const [products, setProducts] = useState<StockItem[]>([]);
  const [loadingProducts, setLoadingProducts] = useState(false);
  const [categories, setCategories] = useState<BusinessCategory[]>([]);
  const [branches, setBranches] = useState<BranchRef[]>([]);
  const [branch, setBranch] = useState('');
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState('');
  const [barcode, setBarcode] = useState('');
  const [sale, setSale] = useState<SaleState>(emptySaleState);
  const [typedQuantities, setTypedQuantities] = useState<Record<string, string>>({});
  const [detailsOpen, setDetailsOpen] = useState(false);
  const [submitting, setSubmitting] = useState(false);
  const [receiptSale, setReceiptSale] = useState<Sale | null>(null);
  const [addCustomerOpen, setAddCustomerOpen] = useState(false);
  const [draftsOpen, setDraftsOpen] = useState(false);
  const [checkoutRequested, setCheckoutRequested] = useState(false);
  // Products wait for the branch to be known, so a till never lists another branch's stock.
  const [branchKnown, setBranchKnown] = useState(false);
  const draftCount = useDraftSalesStore((s) => s.drafts.length);
  const barcodeField = useRef<HTMLInputElement>(null);

  // Opening: the branch first, then the lists that fill the selectors; each waits for the one before.
  useEffect(() => {
    let live = true;
    (async () => {
      const resolved = await resolveBranchId();
      if (!live) return;
      if (resolved) setBranch(resolved);
      setBranchKnown(true);
      try {
        const body = await BranchesApi.getBranches();
        if (live) setBranches(listOf<BranchRef>(body));
      } catch {
        // The selector stays empty.
      }
      try {
        const body = await CategoriesApi.getBusinessCategories();
        if (live) setCategories(Array.isArray(body) ? (body as BusinessCategory[]) : []);
      } catch {
        // The filter stays empty.
      }
    })();
    return () => {
      live = false;
    };
  }, []);

  // Only the latest request's answer is shown: on a slow service the first load of the whole
  // branch can answer after the search typed since, and would put every item back under it.
  const latestProductRequest = useRef(0);
  const loadProducts = useCallback(async (query: ReturnType<typeof productQuery>, quietly = false) => {
    const mine = ++latestProductRequest.current;
    if (!quietly) setLoadingProducts(true);
    try {
      // The last products seen for this branch, search and category stay sellable without a network,
      // even in a till opened while it is down.
      const answer = await ReadCache.readThrough(posProductsCacheKey(query), () => InventoryApi.getItems(query));
      if (mine === latestProductRequest.current) setProducts(listOf<StockItem>(answer.body));
    } catch (error) {
      console.warn('Failed to load inventory for POS', error);
    } finally {
      if (mine === latestProductRequest.current) setLoadingProducts(false);
    }
  }, []);

  useEffect(() => {
    if (!branchKnown) return undefined;
    const timer = setTimeout(() => void loadProducts(productQuery(branch, search, category)), PRODUCT_RELOAD_DELAY_MS);
    return () => clearTimeout(timer);
  }, [branchKnown, branch, search, category, loadProducts]);

  const patch = useCallback((p: Partial<SaleState>) => setSale((s) => ({ ...s, ...p })), []);

  const resetSale = useCallback(() => {
    setSale(emptySaleState());
    setTypedQuantities({});
    setDetailsOpen(false);
  }, []);

  const addToCart = useCallback((item: StockItem, unit: SellableUnit) => {
    setSale((s) => ({ ...s, cart: addUnit(s.cart, item, unit) }));
  }, []);

  const dropTyped = (key: string) =>
    setTypedQuantities((t) => {
      if (!(key in t)) return t;
      const { [key]: _gone, ...rest } = t;
      return rest;
    });

  const typedRef = useRef(typedQuantities);
  typedRef.current = typedQuantities;

  const lineHandlers = useMemo<CartLineHandlers>(
    () => ({
      step: (key, direction) => {
        dropTyped(key);
        setSale((s) => ({ ...s, cart: stepLine(s.cart, key, direction) }));
      },
      type: (key, text) => setTypedQuantities((t) => ({ ...t, [key]: sanitizeQuantityText(text) })),
      commit: (key) => {
        const text = typedRef.current[key];
        if (text === undefined) return;
        dropTyped(key);
        setSale((s) => ({ ...s, cart: setLineQuantity(s.cart, key, commitQuantityText(text)) }));
      },
      remove: (key) => {
        dropTyped(key);
        setSale((s) => ({ ...s, cart: removeLine(s.cart, key) }));
      },
    }),
    [],
  );

  const subtotal = useMemo(() => subtotalOf(sale.cart), [sale.cart]);
  const total = totalToPay(subtotal, sale.globalDiscount);

  const scan = async (e: FormEvent) => {
    e.preventDefault();
    const code = barcode.trim();
    if (!code) return;
    try {
      // A code scanned before is found again without a network.
      const answer = await ReadCache.readThrough(`pos-barcode:${code}`, () => InventoryApi.findByBarcode(code));
      const item = payloadOf<StockItem>(answer.body);
      const units = sellableUnits(item);
      if (units.length === 1) {
        addToCart(item, units[0]);
        ToastCenter.success(`Added ${item.name}`);
      } else if (units.length > 1) {
        setSearch(item.name);
        ToastCenter.info(`${item.name} has multiple units — pick one below.`);
      } else {
        ToastCenter.error(`${item.name} has no sellable price/stock configured.`);
      }
    } catch (failure) {
      ToastCenter.error(failureResponse(failure)?.status === 404 ? `No item found for barcode "${code}".` : 'Barcode lookup failed.');
    } finally {
      setBarcode('');
      barcodeField.current?.focus();
    }
  };

  const checkout = async () => {
    if (sale.cart.length === 0 || submitting) return;
    const problem = checkoutProblem(sale, branch, total);
    if (problem) {
      ToastCenter.error(problem);
      return;
    }
    const request = buildSaleRequest(sale, branch);
    const displayLines = sale.cart.map((line, i) => ({ ...request.items[i], name: line.name }));
    setSubmitting(true);
    try {
      const result = await OfflineSalesQueue.submitSale(request, displayLines);
      setReceiptSale(result.sale);
      if (!result.pending) ToastCenter.success('Sale completed.');
      resetSale();
      void loadProducts(productQuery(branch, search, category), true);
    } catch (failure) {
      ToastCenter.error(failureText(failure, 'Checkout failed.'));
    } finally {
      setSubmitting(false);
    }
  };

  // "Save & Print" checks out only once the restored draft is what the till shows.
  useEffect(() => {
    if (!checkoutRequested) return;
    setCheckoutRequested(false);
    void checkout(); // the checkout of this render, which holds the restored sale
  }, [checkoutRequested]);

  const restoreDraft = (draft: SaleDraft) => {
    useDraftSalesStore.getState().removeDraft(draft.id);
    if (draft.branchId) setBranch(draft.branchId);
    setSale({
      cart: draft.cart ?? [],
      customerMode: draft.customerMode || 'walkin',
      selectedCustomer: draft.selectedCustomer ?? null,
      customerName: draft.customerName || '',
      customerPhone: draft.customerPhone || '',
      customerEmail: draft.customerEmail || '',
      saveAsCustomer: Boolean(draft.saveAsCustomer),
      globalDiscount: draft.globalDiscount || 0,
      paymentMethod: draft.paymentMethod || 'CASH',
      splitCash: draft.splitCash || 0,
      splitBank: draft.splitBank || 0,
      amountReceived: draft.amountReceived || 0,
    });
    setTypedQuantities({});
    setDetailsOpen(true);
    setDraftsOpen(false);
  };

  const parkCart = () => {
    if (sale.cart.length === 0) return;
    useDraftSalesStore.getState().saveDraft(draftFieldsFor(sale, branch));
    ToastCenter.success('Saved as draft.');
    resetSale();
  };

  const canChooseBranch = access.hasRole('BUSINESS_OWNER', 'SUPER_ADMIN') && branches.length > 1;
  const currentBranch = branches.find((b) => branchIdOf(b) === branch);

  return (
    <div className="pos">
      <section className="pos-left">
        <header className="pos-header">
          <h1 className="page-title">Point of Sale</h1>
          {canChooseBranch ? (
            <select className="select" title="Selling into branch" aria-label="Selling into branch" value={branch} onChange={(e) => setBranch(e.target.value)}>
              {branches.map((b) => (
                <option key={branchIdOf(b)} value={branchIdOf(b)}>
                  {branchLabel(b)}
                </option>
              ))}
            </select>
          ) : (
            branch &&
            branches.length > 0 && <span className="muted">Branch: {(currentBranch && branchLabel(currentBranch)) || '—'}</span>
          )}
        </header>
        <div className="pos-filters">
          <input className="input" placeholder="Search items…" aria-label="Search items" value={search} onChange={(e) => setSearch(e.target.value)} />
          <select className="select" aria-label="Category" value={category} onChange={(e) => setCategory(e.target.value)}>
            <option value="">All Categories</option>
            {categories.map((c) => (
              <option key={c._id} value={c._id}>
                {c.name}
              </option>
            ))}
          </select>
          <form onSubmit={scan} className="pos-scan">
            <input
              ref={barcodeField}
              className="input"
              aria-label="Barcode"
              placeholder="Scan or enter barcode…"
              value={barcode}
              onChange={(e) => setBarcode(e.target.value)}
            />
          </form>
        </div>
        <PosProductGrid products={products} loading={loadingProducts} onAdd={addToCart} />
      </section>

      <aside className="pos-cart" aria-label="Cart">
        <div className="pos-cart-head">
          <strong>Cart</strong>
          <div className="pos-cart-tools">
            <button type="button" className="btn btn-sm" onClick={resetSale}>
              New Transaction
            </button>
            <button type="button" className="btn btn-sm" onClick={() => setDraftsOpen(true)}>
              Drafts{draftCount > 0 ? ` (${draftCount})` : ''}
            </button>
            <span className="muted">{sale.cart.length} Line(s)</span>
          </div>
        </div>
        <div className="pos-cart-body">
          <PosCartLines cart={sale.cart} typedQuantities={typedQuantities} on={lineHandlers} />
        </div>
        <div className="pos-cart-foot">
          <button type="button" className="pos-total-row pos-subtotal" aria-expanded={detailsOpen} onClick={() => setDetailsOpen((o) => !o)}>
            <span>
              {detailsOpen ? '▼' : '▶'} Subtotal
            </span>
            <span data-testid="pos-subtotal">{formatNaira(subtotal)}</span>
          </button>
          {detailsOpen && <PosCustomerSection sale={sale} patch={patch} onAddCustomer={() => setAddCustomerOpen(true)} />}
          <PosPaymentSection sale={sale} patch={patch} total={total} />
          <div className="pos-total-row pos-grand">
            <span>Total to Pay</span>
            <span data-testid="pos-total">{formatNaira(total)}</span>
          </div>
          <div className="pos-actions">
            <button type="button" className="btn" disabled={sale.cart.length === 0} onClick={parkCart}>
              Save as Draft
            </button>
            <button type="button" className="btn btn-primary pos-checkout" disabled={sale.cart.length === 0 || submitting} onClick={() => void checkout()}>
              {submitting ? 'PROCESSING…' : 'CHECKOUT & PRINT'}
            </button>
          </div>
        </div>
      </aside>

      <AddCustomerDialog open={addCustomerOpen} onClose={() => setAddCustomerOpen(false)} onCreated={(c) => patch({ selectedCustomer: c })} />
      <DraftsDialog
        open={draftsOpen}
        onClose={() => setDraftsOpen(false)}
        onContinue={(draft) => {
          restoreDraft(draft);
          ToastCenter.info('Draft loaded into cart.');
        }}
        onSaveAndPrint={(draft) => {
          restoreDraft(draft);
          setCheckoutRequested(true);
        }}
        onDelete={(draft) => {
          useDraftSalesStore.getState().removeDraft(draft.id);
          ToastCenter.success('Draft deleted.');
        }}
      />
      <ReceiptDialog sale={receiptSale} onClose={() => setReceiptSale(null)} />
    </div>
  );
}
