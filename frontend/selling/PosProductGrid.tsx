import { memo } from 'react';
import { formatNaira } from '../core/widgets/formatNaira';
import { sellableUnits, type SellableUnit, type StockItem } from '../stock/StockItem';

export type AddUnitHandler = (item: StockItem, unit: SellableUnit) => void;

const ProductCard = memo(function ProductCard({ item, onAdd }: { item: StockItem; onAdd: AddUnitHandler }) {
  const units = sellableUnits(item);
  return (
    <div className="pos-card">
      <div className="pos-card-name">{item.name}</div>
      {units.length === 0 ? (
        <div className="muted pos-card-none">No sellable price set</div>
      ) : (
        <div className="pos-card-units">
          {units.map((unit) => (
            <button
              key={unit.packageType}
              type="button"
              className="btn btn-sm pos-unit"
              title={unit.packageType === 'piece' ? '' : `${unit.availableQty} available`}
              onClick={() => onAdd(item, unit)}
            >
              {unit.label}: {formatNaira(unit.price)}
            </button>
          ))}
        </div>
      )}
    </div>
  );
});

export const PosProductGrid = memo(function PosProductGrid({
  products,
  loading,
  onAdd,
}: {
  products: StockItem[];
  loading: boolean;
  onAdd: AddUnitHandler;
}) {
  if (loading) return <div className="pos-grid-note">Loading inventory…</div>;
  if (products.length === 0) return <div className="pos-grid-note">No items match the current filters.</div>;
  return (
    <div className="pos-grid">
      {products.map((item) => (
        <ProductCard key={item._id} item={item} onAdd={onAdd} />
      ))}
    </div>
  );
});
