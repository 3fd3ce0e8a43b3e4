import { ApiClient } from '../core/api/ApiClient';

/** Stores an image on the service and hands back its address (`data.fileUrl` of the answer). */
export const ImageUploadApi = {
  uploadImage: async (file: File): Promise<string> => {
    const form = new FormData();
    form.append('image', file);
    // Named multipart so the client's JSON default does not turn the form into JSON; the browser
    // then writes the header with its boundary itself.
    const body = (await ApiClient.post('/upload/image', form, { headers: { 'Content-Type': 'multipart/form-data' } })).data as {
      data?: { fileUrl?: unknown };
    };
    const address = body?.data?.fileUrl;
    if (typeof address !== 'string' || address === '') throw new Error('The service stored the image without an address');
    return address;
  },
};
