import { memo, useCallback, useEffect, useRef, useState } from 'react';
import { Scissors } from 'lucide-react';
import { MutationQueue } from '../core/offline/MutationQueue';
import { formatNaira } from '../core/widgets/formatNaira';
import { statusFailedText } from './fashionAlerts';
import { FashionOfflineBanner } from './FashionOfflineBanner';
import { orderClientName, OrderStages, recordId, type FashionOrder } from './fashionTypes';
import { StageChanges, useOrderStage } from './stageChanges';
import { fashionOrderStatusPath, TailoringApi } from './TailoringApi';
import { useBoardOrders } from './useBoardOrders';
import './tailoring.css';

export const ORDERS_OFFLINE_TEXT =
  'Offline — showing cached tailoring orders. Status changes will sync automatically when back online.';

const FILTERS = [{ key: '', label: 'All Orders' }, ...OrderStages];

const OrderCard = memo(function OrderCard({ order, onStage }: { order: FashionOrder; onStage: (order: FashionOrder, stage: string) => void }) {
  const status = useOrderStage(recordId(order), order.status);
  return (
    <li className="fashion-order" data-testid="order-card">
      <span className="fashion-order-badge" aria-hidden="true">
        <Scissors size={18} color="#0284c7" />
      </span>
      <div className="fashion-order-who">
        <strong>Order #{order.orderNumber}</strong>
        <span>Customer: {orderClientName(order)}</span>
      </div>
      <div className="fashion-order-side">
        {/* Each selector in a form of its own (nothing to submit: a lone selector never is).
            Chromium's form-filling helper reads every control of the changed one's form, forcing
            a layout per control, on each change, and counts the controls outside any form as one
            form: with the selectors formless, one stage change read all 60 cards, twice. */}
        <form>
          <select
            className="select"
            aria-label={`Stage of order ${order.orderNumber}`}
            value={status}
            onChange={(event) => onStage(order, event.target.value)}
          >
            {OrderStages.map((stage) => (
              <option key={stage.key} value={stage.key}>
                {stage.label}
              </option>
            ))}
          </select>
        </form>
        <strong className="fashion-order-amount">{formatNaira(order.totalAmount)}</strong>
      </div>
    </li>
  );
});

/** Calls `onEnd` whenever the sentinel below the last card drawn becomes visible. */
function useEndInView(onEnd: () => void) {
  const sentinel = useRef<HTMLLIElement | null>(null);
  useEffect(() => {
    const node = sentinel.current;
    if (!node || typeof IntersectionObserver === 'undefined') return undefined;
    const observer = new IntersectionObserver((entries) => {
      if (entries.some((entry) => entry.isIntersecting)) onEnd();
    });
    observer.observe(node);
    return () => observer.disconnect();
  });
  return sentinel;
}

/**
 * Tailoring orders by stage; a stage change is shown at once, sent or queued.
 * A busy workshop has thousands of orders: they are kept off the main thread, and only
 * the cards near the screen are drawn.
 */
export function OrdersBoardScreen() {
  const [filter, setFilter] = useState('');
  const orders = useBoardOrders(filter);
  const sentinel = useEndInView(orders.showMore);

  const changeStage = useCallback(async (order: FashionOrder, status: string) => {
    const id = recordId(order);
    try {
      await MutationQueue.run(
        {
          feature: 'fashion',
          operation: 'update_order_status',
          method: 'PATCH',
          path: fashionOrderStatusPath(id),
          payload: { status },
          entityId: id,
          displaySnapshot: { orderId: id, status },
        },
        (options) => TailoringApi.updateOrderStatus(id, status, options),
      );
      // Not reloaded: an order moved out of the filtered stage stays in view until the next load.
      StageChanges.set(id, status);
    } catch (failure) {
      window.alert(statusFailedText(failure));
    }
  }, []);

  return (
    <div className="page fashion-page">
      <FashionOfflineBanner show={orders.offline} text={ORDERS_OFFLINE_TEXT} />
      <h1 className="page-title">Tailoring Orders Pipeline</h1>
      <div className="fashion-chips fashion-chips-scroll" role="group" aria-label="Stages">
        {FILTERS.map((entry) => (
          <button
            key={entry.key || 'all'}
            type="button"
            className={`fashion-chip${filter === entry.key ? ' fashion-chip-on' : ''}`}
            aria-pressed={filter === entry.key}
            onClick={() => setFilter(entry.key)}
          >
            {entry.label}
          </button>
        ))}
      </div>
      {orders.loading ? (
        <div className="fashion-note">Loading orders...</div>
      ) : orders.total === 0 ? (
        <div className="fashion-note fashion-centred">No tailoring orders found</div>
      ) : (
        <ul className="fashion-orders">
          {orders.orders.map((order) => (
            <OrderCard key={recordId(order)} order={order} onStage={changeStage} />
          ))}
          {orders.orders.length < orders.total && <li ref={sentinel} className="fashion-more" aria-hidden="true" />}
        </ul>
      )}
    </div>
  );
}
