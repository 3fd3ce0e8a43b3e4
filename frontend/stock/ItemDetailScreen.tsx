import { useEffect, useState } from 'react';
import { ArrowLeft } from 'lucide-react';
import { listOf, payloadOf } from '../core/api/envelope';
import { ToastCenter } from '../core/toast/ToastCenter';
import { formatDateTime } from '../core/widgets/formatDate';
import { formatNaira } from '../core/widgets/formatNaira';
import { useWorkspaceStore } from '../core/workspace/WorkspaceStore';
import type { PageProps } from '../core/workspace/pageTypes';
import { InventoryApi } from './InventoryApi';
import { StockStatusBadge } from './StockStatusBadge';
import type { BranchRef } from '../core/branches/branchRef';
import { stockStatus, type StockAdjustment, type StockItem } from './StockItem';

type PricedUnit = {
  label: string;
  qty: keyof StockItem;
  buy: keyof StockItem;
  sell: keyof StockItem;
};

// Boxes carry prices only and have no stock of their own, so they are not listed.
const PricedUnits: readonly PricedUnit[] = [
  { label: 'Carton', qty: 'quantityInCarton', buy: 'buyingPricePerCarton', sell: 'sellingPricePerCarton' },
  { label: 'Roll', qty: 'quantityInRoll', buy: 'buyingPricePerRoll', sell: 'sellingPricePerRoll' },
  { label: 'Pack', qty: 'quantityInPack', buy: 'buyingPricePerPack', sell: 'sellingPricePerPack' },
  { label: 'Piece', qty: 'quantityInPiece', buy: 'buyingPricePerPiece', sell: 'sellingPricePerPiece' },
];

const figure = (value: unknown) => (typeof value === 'number' && Number.isFinite(value) ? value : 0);
const capitalised = (word: string) => (word ? word.charAt(0).toUpperCase() + word.slice(1) : word);

function categoryText(item: StockItem): string {
  const category = item.category;
  if (category && typeof category === 'object') return category.name || 'Uncategorized';
  return category || 'Uncategorized';
}

function embeddedBranchName(item: StockItem): string | null {
  const branch = item.branchId;
  if (!branch || typeof branch !== 'object') return null;
  return (branch as BranchRef).branchName || (branch as BranchRef).name || null;
}

function barcodeText(item: StockItem): string {
  if (!item.barcode) return 'Not set';
  return `${item.barcode} (${item.barcodeSource === 'KUDIRO_GENERATED' ? 'Kudiro Generated' : 'Manufacturer'})`;
}

/** One item, read-only: status, figures, units and its adjustment log. */
export function ItemDetailScreen({ params }: PageProps) {
  const itemId = typeof params?.itemId === 'string' ? params.itemId : '';
  const itemName = typeof params?.itemName === 'string' ? params.itemName : '';
  const openTab = useWorkspaceStore((s) => s.openTab);
  const [item, setItem] = useState<StockItem | null>(null);
  const [log, setLog] = useState<StockAdjustment[]>([]);
  const [loading, setLoading] = useState(true);

  useEffect(() => {
    let live = true;
    setLoading(true);
    Promise.all([InventoryApi.getItemDetails(itemId), InventoryApi.getItemHistory(itemId)])
      .then(([details, history]) => {
        if (!live) return;
        setItem(payloadOf<StockItem | null>(details));
        setLog(listOf<StockAdjustment>(history));
      })
      .catch(() => {
        if (live) ToastCenter.error('Failed to load item details.');
      })
      .finally(() => {
        if (live) setLoading(false);
      });
    return () => {
      live = false;
    };
  }, [itemId]);

  if (loading) return <div className="page"><p className="muted">Loading item…</p></div>;
  if (!item || typeof item !== 'object') return <div className="page"><p className="muted">Item not found.</p></div>;

  const branchName = embeddedBranchName(item);
  const stats = item.stats ?? {};
  const units = PricedUnits.filter((u) => figure(item[u.qty]) !== 0 || figure(item[u.buy]) !== 0 || figure(item[u.sell]) !== 0);

  return (
    <div className="page">
      <div className="page-header">
        <div style={{ display: 'flex', alignItems: 'center', gap: 12 }}>
          <button type="button" className="btn btn-sm" onClick={() => openTab('inventory_main')}>
            <ArrowLeft size={14} aria-hidden="true" /> Back
          </button>
          <h1 className="page-title">{item.name || itemName}</h1>
          <StockStatusBadge status={stockStatus(item.totalQuantity)} />
        </div>
      </div>

      <p className="muted" style={{ display: 'flex', gap: 16, flexWrap: 'wrap' }}>
        <span>{`Category: ${categoryText(item)}`}</span>
        {branchName && <span>{`Branch: ${branchName}`}</span>}
        {item.size && <span>{`Size: ${item.size}`}</span>}
        <span>{`Barcode: ${barcodeText(item)}`}</span>
      </p>

      <div style={{ display: 'grid', gridTemplateColumns: 'repeat(auto-fit, minmax(160px, 1fr))', gap: 12, marginBottom: 16 }}>
        <div className="summary-card edge-brand">
          <div className="summary-label">Total Stock</div>
          <div className="summary-value">{figure(item.totalQuantity)}</div>
        </div>
        <div className="summary-card">
          <div className="summary-label">Total Adjustments</div>
          <div className="summary-value">{figure(stats.totalAdjustments)}</div>
        </div>
        <div className="summary-card edge-success">
          <div className="summary-label">Total Increased</div>
          <div className="summary-value" style={{ color: 'var(--success)' }}>{figure(stats.totalIncreased)}</div>
        </div>
        <div className="summary-card">
          <div className="summary-label">Total Decreased</div>
          <div className="summary-value" style={{ color: 'var(--danger)' }}>{figure(stats.totalDecreased)}</div>
        </div>
      </div>

      <section className="panel" style={{ marginBottom: 16 }} aria-label="Packaging & Pricing">
        <h2 className="panel-title">Packaging &amp; Pricing</h2>
        <table className="data-table">
          <thead>
            <tr>
              <th>Unit</th>
              <th style={{ textAlign: 'right' }}>Quantity</th>
              <th style={{ textAlign: 'right' }}>Buy Price</th>
              <th style={{ textAlign: 'right' }}>Sell Price</th>
            </tr>
          </thead>
          <tbody>
            {units.map((u) => (
              <tr key={u.label}>
                <td>{u.label}</td>
                <td style={{ textAlign: 'right' }}>{figure(item[u.qty])}</td>
                <td style={{ textAlign: 'right' }}>{formatNaira(figure(item[u.buy]))}</td>
                <td style={{ textAlign: 'right' }}>{formatNaira(figure(item[u.sell]))}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </section>

      <section className="panel" aria-label="Stock Adjustment History">
        <h2 className="panel-title">Stock Adjustment History</h2>
        {log.length === 0 ? (
          <p className="muted">No adjustments recorded for this item.</p>
        ) : (
          <table className="data-table">
            <thead>
              <tr>
                <th>Date</th>
                <th>Type</th>
                <th style={{ textAlign: 'right' }}>Previous</th>
                <th style={{ textAlign: 'right' }}>Updated</th>
                <th>Reason</th>
                <th>By</th>
              </tr>
            </thead>
            <tbody>
              {log.map((entry, index) => (
                <tr key={entry._id ?? index}>
                  <td>{formatDateTime(entry.createdAt)}</td>
                  <td>{capitalised(entry.adjustmentType)}</td>
                  <td style={{ textAlign: 'right' }}>{entry.previousQuantity}</td>
                  <td style={{ textAlign: 'right', fontWeight: 700 }}>{entry.updatedQuantity}</td>
                  <td>{entry.notes ? `${entry.reason} — ${entry.notes}` : entry.reason}</td>
                  <td>{entry.updatedBy?.name || '—'}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </section>
    </div>
  );
}
