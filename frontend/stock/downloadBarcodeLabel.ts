import { InventoryApi } from './InventoryApi';

/**
 * Fetches an item's label sheet and hands it to the web view as a download
 * named "barcode-{name}.pdf". Rejects (and saves nothing) when the fetch fails.
 */
export async function downloadBarcodeLabel(itemId: string, name: string, copies = 1): Promise<void> {
  const bytes = await InventoryApi.getBarcodeLabelPdf(itemId, copies);
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/pdf' }));
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = `barcode-${name || itemId}.pdf`;
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
  } finally {
    // The download has started from the link; the handle is not needed any more.
    URL.revokeObjectURL(url);
  }
}
