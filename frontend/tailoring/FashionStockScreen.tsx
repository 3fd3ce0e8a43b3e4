import { useState } from 'react';
import { Search } from 'lucide-react';
import { formatNaira } from '../core/widgets/formatNaira';
import { FashionOfflineBanner } from './FashionOfflineBanner';
import { categoryLabel, FashionCategories, recordId, type FashionItem } from './fashionTypes';
import { useFashionList } from './loadFashionList';
import { TailoringApi } from './TailoringApi';
import './tailoring.css';

export const STOCK_OFFLINE_TEXT = 'Offline — showing cached fashion stock.';
/** Tailoring stock runs in yards and single pieces, so it is low at 5 units, not the shop's 20 pieces. */
export const FASHION_LOW_STOCK = 5;

/** The tailoring stock with prices, every status listed, low stock in red. */
export function FashionStockScreen() {
  const [search, setSearch] = useState('');
  const [category, setCategory] = useState('');
  const query = { search, category };
  const items = useFashionList<FashionItem>('fashion_inventory_list', query, () => TailoringApi.getInventory(query));

  return (
    <div className="page fashion-page">
      <FashionOfflineBanner show={items.offline} text={STOCK_OFFLINE_TEXT} />
      <h1 className="page-title">Fashion Stock &amp; Materials</h1>
      <label className="fashion-search">
        <Search size={16} aria-hidden="true" />
        <input
          className="input"
          placeholder="Search items by name, barcode, SKU..."
          value={search}
          onChange={(event) => setSearch(event.target.value)}
        />
      </label>
      <div className="fashion-chips" role="group" aria-label="Categories">
        {['', ...FashionCategories].map((key) => (
          <button
            key={key || 'all'}
            type="button"
            className={`fashion-chip${category === key ? ' fashion-chip-on' : ''}`}
            aria-pressed={category === key}
            onClick={() => setCategory(key)}
          >
            {key ? categoryLabel(key) : 'All Categories'}
          </button>
        ))}
      </div>
      <table className="data-table fashion-table">
        <thead>
          <tr>
            <th>Name</th>
            <th>Category</th>
            <th>Quantity</th>
            <th>Buying Price</th>
            <th>Selling Price</th>
          </tr>
        </thead>
        <tbody>
          {items.loading ? (
            <tr>
              <td colSpan={5}>Loading stock...</td>
            </tr>
          ) : items.list.length === 0 ? (
            <tr>
              <td colSpan={5}>No fashion inventory items found</td>
            </tr>
          ) : (
            items.list.map((item) => (
              <tr key={recordId(item)}>
                <td className="fashion-strong">{item.name}</td>
                <td>{categoryLabel(item.category ?? '')}</td>
                <td style={{ color: item.quantity <= FASHION_LOW_STOCK ? '#ef4444' : '#1e293b' }}>
                  {item.quantity} {item.unit}
                </td>
                <td>{formatNaira(item.buyingPrice)}</td>
                <td className="fashion-strong fashion-primary">{formatNaira(item.sellingPrice)}</td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}
