import { createBodyFetcher, type BodyFetchReply, type BodyFetchRequest } from './bodyFetcher';

// Reading a big answer off the network costs the thread that reads it: here, not the page's.
const scope = self as unknown as {
  onmessage: ((event: MessageEvent<BodyFetchRequest>) => void) | null;
  postMessage(message: BodyFetchReply, transfer: Transferable[]): void;
};
const fetcher = createBodyFetcher((message, transfer) => scope.postMessage(message, transfer));

scope.onmessage = ({ data }) => void fetcher.handle(data);
