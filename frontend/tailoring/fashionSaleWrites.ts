import { MutationQueue, type RunResult } from '../core/offline/MutationQueue';
import { namingMaker } from '../core/offline/queueOwnership';
import type { FashionSaleRequest } from './fashionTypes';
import { FASHION_SALES_PATH, TailoringApi } from './TailoringApi';

/** A tailoring sale goes through the queue, so the till keeps selling while the service is out of reach. */
export function createFashionSale(request: FashionSaleRequest, now = Date.now()): Promise<RunResult<unknown>> {
  const sent = namingMaker(request, 'cashierId');
  return MutationQueue.run(
    {
      feature: 'fashion',
      operation: 'create_sale',
      method: 'POST',
      path: FASHION_SALES_PATH,
      payload: sent,
      displaySnapshot: { ...request, transactionNo: `OFF-${now}` },
    },
    (options) => TailoringApi.createSale(sent, options),
  );
}
