/** Hands a file to the web view as a download under the given name. */
export function offerDownload(blob: Blob, fileName: string): void {
  const url = URL.createObjectURL(blob);
  const anchor = document.createElement('a');
  anchor.href = url;
  anchor.download = fileName;
  anchor.style.display = 'none';
  document.body.appendChild(anchor);
  anchor.click();
  anchor.remove();
  // Give the web view time to start the download before the handle goes.
  setTimeout(() => URL.revokeObjectURL(url), 1000);
}
