import { offerDownload } from '../core/files/offerDownload';
import { InventoryApi } from './InventoryApi';

/**
 * Fetches an item's label sheet and hands it to the web view as a download
 * named "barcode-{name}.pdf". Rejects (and saves nothing) when the fetch fails.
 */
export async function downloadBarcodeLabel(itemId: string, name: string, copies = 1): Promise<void> {
  const bytes = await InventoryApi.getBarcodeLabelPdf(itemId, copies);
  offerDownload(new Blob([bytes], { type: 'application/pdf' }), `barcode-${name || itemId}.pdf`);
}
